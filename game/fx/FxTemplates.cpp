/*
 * Builds the race's particle effects in code, as templates that make a fresh object tree on each
 * call. Every layer goes through AddBurst, which sets up a single burst and picks one of two
 * shared materials. The root layer carries the Disable stop action and its children None, so the
 * root has to last at least as long as its children or it would hide them early. Layers do not
 * play on awake except in HitEffect; the others wait to be started. RacePool pairs templates with
 * their pool sizes and keys.
 */
#include "game/fx/FxTemplates.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"

namespace skylane {
using namespace engine;

namespace {
// Every particle is a soft round dot (a radial falloff), never a square: additive for light and
// fire, alpha-blended for smoke and dirt.
std::shared_ptr<Texture> Dot() {
    // Made on the first call and kept for the rest of the process, so both materials share one
    // texture.
    static auto t = ProceduralTexture::SoftDot(64);
    return t;
}
// One shared instance: changing a property on it changes every additive layer at once, including
// effects already playing.
std::shared_ptr<Material> Additive() {
    static auto m = [] {
        auto mat = std::make_shared<Material>(ShaderKind::Additive, "FxAdditive");
        mat->SetColor("_BaseColor", Color::White());
        mat->SetTexture(ShaderProps::BaseMap(), Dot());
        mat->transparent = true;
        return mat;
    }();
    return m;
}
std::shared_ptr<Material> Soft() {
    static auto m = [] {
        auto mat = std::make_shared<Material>(ShaderKind::Unlit, "FxSoft");
        mat->SetColor("_BaseColor", Color::White());
        mat->SetTexture(ShaderProps::BaseMap(), Dot());
        mat->transparent = true;
        return mat;
    }();
    return m;
}

// Filled by position in brace lists, so a field added or moved in the middle would silently shift
// the values in them. Leaving off the last two gives an additive layer that shrinks to nothing;
// setting sizeEnd means spelling out additive too.
struct Burst1 {
    int count;
    float life, speedMin, speedMax, size, radius, gravity;
    Color from, to;
    bool additive = true;
    float sizeEnd = 0.f;
};

// Returns the system so that a caller can override what was set here, as FinishBoomFourStars does
// with timing and HitEffect with playOnAwake.
ParticleSystem* AddBurst(GameObject* go, const Burst1& b, StopAction stop) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    // Duration equals particle life, because the whole burst leaves at time 0 and nothing is
    // emitted later.
    ps->duration = b.life;
    ps->startLifetime = b.life;
    ps->startSpeedMin = b.speedMin;
    ps->startSpeedMax = b.speedMax;
    ps->startSize = b.size;
    ps->startColor = b.from;
    ps->gravityModifier = b.gravity;
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, b.count}};
    ps->shape = EmitterShape::Sphere;
    ps->radius = b.radius;
    // Room for four bursts at once, so a restart can overlap particles still alive: a count of 8
    // allows 32.
    ps->maxParticles = b.count * 4;
    ps->stopAction = stop;
    ps->simulationSpace = SimulationSpace::World;
    ps->colorOverLifetime.keys = {{0.f, b.from}, {1.f, b.to}};
    // These keys are factors on startSize, not sizes: bomb smoke of 2.2 with sizeEnd 2.5 ends at
    // 5.5.
    ps->sizeOverLifetime.keys = {{0.f, 1.f}, {1.f, b.sizeEnd}};
    ps->material = b.additive ? Additive() : Soft();
    return ps;
}

GameObject* Child(GameObject* parent, const char* name) {
    return GameObject::Create(name, parent->transform());
}
}  // namespace

Template FxTemplates::PickupSparkle() {
    return [](Transform* parent) {
        GameObject* go = GameObject::Create("PickupFx", parent);
        AddBurst(go,
                 {14, 0.38f, 1.2f, 3.f, 0.3f, 0.2f, 0.f, Color(1.f, 0.95f, 0.6f, 1.f),
                  Color(1.f, 0.7f, 0.1f, 0.f)},
                 StopAction::Disable);
        // A single particle with no speed and no radius stays at the centre, so it reads as a glow
        // that swells to 1.4 times its size while fading.
        AddBurst(Child(go, "Glow"),
                 {1, 0.2f, 0.f, 0.f, 1.f, 0.f, 0.f, Color(1.f, 1.f, 0.8f, 0.7f), Color(1.f, 0.9f, 0.4f, 0.f),
                  true, 1.4f},
                 StopAction::None);
        return go;
    };
}

Template FxTemplates::BombBlast() {
    return [](Transform* parent) {
        // The smoke outlives the rest, so the root (which hides the whole effect) is the smoke.
        GameObject* go = GameObject::Create("BombFx", parent);
        // Alpha-blended, since dark grey added to the scene would hardly show. The slightly
        // negative gravity makes the smoke drift upwards. Its 1.6 s outlast the sparks, the
        // longest child layer at 1 s.
        AddBurst(go,
                 {24, 1.6f, 1.5f, 4.f, 2.2f, 1.2f, -0.05f, Color(0.25f, 0.22f, 0.2f, 0.8f),
                  Color(0.1f, 0.1f, 0.1f, 0.f), false, 2.5f},
                 StopAction::Disable);
        AddBurst(Child(go, "Flash"),
                 {1, 0.3f, 0.f, 0.f, 4.5f, 0.f, 0.f, Color(1.f, 0.95f, 0.7f, 1.f),
                  Color(1.f, 0.5f, 0.1f, 0.f), true, 1.5f},
                 StopAction::None);
        AddBurst(Child(go, "Fire"),
                 {50, 0.7f, 4.f, 10.f, 1.1f, 0.6f, 0.f, Color(1.f, 0.6f, 0.1f, 1.f),
                  Color(0.6f, 0.1f, 0.05f, 0.f), true, 2.f},
                 StopAction::None);
        // The only layer of the blast with positive gravity: the sparks fly out fast and then
        // fall, shrinking to nothing by the default sizeEnd.
        AddBurst(
            Child(go, "Sparks"),
            {30, 1.f, 12.f, 22.f, 0.25f, 0.3f, 0.6f, Color(1.f, 0.9f, 0.5f, 1.f), Color(1.f, 0.3f, 0.f, 0.f)},
            StopAction::None);
        return go;
    };
}

Template FxTemplates::Dirt() {
    return [](Transform* parent) {
        GameObject* go = GameObject::Create("DirtParticles", parent);
        // Full gravity pulls the clods back down within their half second, and the alpha-blended
        // material keeps them brown instead of glowing.
        AddBurst(go,
                 {8, 0.5f, 2.f, 5.f, 0.14f, 0.3f, 1.f, Color(0.45f, 0.35f, 0.25f, 1.f),
                  Color(0.3f, 0.25f, 0.2f, 0.f), false, 0.4f},
                 StopAction::Disable);
        return go;
    };
}

Template FxTemplates::FinishBoomStars() {
    return [](Transform* parent) {
        GameObject* go = GameObject::Create("FinishBoomStars", parent);
        AddBurst(go,
                 {70, 1.5f, 7.f, 11.f, 0.45f, 0.2f, 0.25f, Color(1.f, 0.85f, 0.3f, 1.f),
                  Color(1.f, 0.3f, 0.6f, 0.f), true, 0.3f},
                 StopAction::Disable);
        AddBurst(Child(go, "Flash"),
                 {1, 0.25f, 0.f, 0.f, 5.f, 0.f, 0.f, Color(1.f, 1.f, 0.9f, 1.f), Color(1.f, 0.8f, 0.4f, 0.f),
                  true, 1.5f},
                 StopAction::None);
        return go;
    };
}

Template FxTemplates::FinishBoomFourStars() {
    return [](Transform* parent) {
        GameObject* go = GameObject::Create("FinishBoomFourStars", parent);
        const Color colors[4] = {Color(0.3f, 0.8f, 1.f, 1.f), Color(0.5f, 1.f, 0.4f, 1.f),
                                 Color(1.f, 0.4f, 0.9f, 1.f), Color(1.f, 0.9f, 0.3f, 1.f)};
        const Vector3 offsets[4] = {
            {1.5f, 0.5f, 0.f}, {-1.5f, 0.f, 0.5f}, {0.f, 1.5f, -0.5f}, {0.5f, -1.f, 1.f}};
        for (int i = 0; i < 4; ++i) {
            // Star 0 is the root itself and stays where the effect is placed; the other three are
            // children offset from it.
            GameObject* star = i == 0 ? go : Child(go, "Star");
            if (i > 0) star->transform()->SetLocalPosition(offsets[i]);
            ParticleSystem* ps = AddBurst(star,
                                          {22, 1.1f, 4.f, 6.f, 0.35f, 0.1f, 0.2f, colors[i],
                                           Color(colors[i].r, colors[i].g, colors[i].b, 0.f), true, 0.2f},
                                          i == 0 ? StopAction::Disable : StopAction::None);
            // Replaces the burst at time 0 to stagger the stars: they go off at 0, 0.15, 0.3 and
            // 0.45 s.
            ps->bursts = {{0.15f * (float)i, 22}};
            // The last star starts at 0.45 s and lives 1.1 s, so it ends at 1.55 s. The root gets
            // that duration too; with 1.1 s it could be disabled while later stars are still
            // visible.
            ps->duration = 1.1f + 0.15f * 3.f;
        }
        return go;
    };
}

Template FxTemplates::HitEffect() {
    return [](Transform* parent) {
        GameObject* go = GameObject::Create("HitEffect", parent);
        ParticleSystem* ps = AddBurst(
            go,
            {18, 0.35f, 4.f, 9.f, 0.3f, 0.2f, 0.f, Color(0.7f, 0.9f, 1.f, 1.f), Color(0.3f, 0.5f, 1.f, 0.f)},
            StopAction::Disable);
        // Turned back on after AddBurst switched it off: this effect plays as soon as it is made,
        // and RacePool does not list it.
        ps->playOnAwake = true;
        ParticleSystem* ring = AddBurst(Child(go, "Flash"),
                                        {1, 0.15f, 0.f, 0.f, 1.8f, 0.f, 0.f, Color(1.f, 1.f, 1.f, 0.9f),
                                         Color(0.6f, 0.8f, 1.f, 0.f), true, 1.4f},
                                        StopAction::None);
        ring->playOnAwake = true;
        return go;
    };
}

// Each entry gives the number of instances, the template and the key it is filed under. The two
// firework counts match FinalFx's default fireworkCount of 5, so raising that means raising both
// here.
std::vector<ParticleItem> FxTemplates::RacePool() {
    return {
        // Sized to what a race keeps playing at once (coin rows taken at full speed: 16).
        {16, PickupSparkle(), ParticleFx::PickupFx},
        {3, BombBlast(), ParticleFx::BombFx},
        // A rider scraping along an obstacle throws dirt every physics step, each living 0.5 s.
        {32, Dirt(), ParticleFx::DirtParticles},
        // A winner's five fireworks may all be of one kind and burst within a second of each other.
        {5, FinishBoomStars(), ParticleFx::FinishBoomStars},
        {5, FinishBoomFourStars(), ParticleFx::FinishBoomFourStars},
    };
}

}  // namespace skylane
