/*
 * Builds the pickups and the rider's effects by hanging primitive meshes under a transform. Each
 * model function places its pieces through Part, and takes meshes and materials from two static
 * caches keyed by name, so repeated models share the same resources. Pickup, StuckBomb and
 * RoadUnit return templates that build an object each time they are called with a parent. The two
 * shells and the speed stream are built at once under the rider and handed back inactive, for the
 * caller to switch on.
 */
#include "game/pickups/PickupLooks.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/pickups/Collectible.h"
#include "game/pickups/MeshDebris.h"

namespace skylane {
using namespace engine;

namespace {
// Shared materials, one per look, so every coin of the race draws in one instanced call.
std::shared_ptr<Material> Mat(const std::string& name, ShaderKind kind, const Color& base,
                              const Color& emission) {
    // The name alone is the key: the first call fixes the shader kind and the colours, and a later
    // call with the same name but other colours gets the first material back. Since the material
    // is shared, changing it changes every object that uses it.
    static std::map<std::string, std::shared_ptr<Material>> cache;
    auto& m = cache[name];
    if (!m) {
        m = std::make_shared<Material>(kind, name);
        m->SetColor("_BaseColor", base);
        // For the additive and unlit kinds the emission argument has no effect.
        if (kind == ShaderKind::Lit) m->SetColor("_EmissionColor", emission);
    }
    return m;
}
// Runs make only on the first request for a key, so the key has to stand for every size the maker
// uses. Two shapes under one key would both come out as whichever was asked for first.
std::shared_ptr<Mesh> Shared(const std::string& key, const std::function<std::shared_ptr<Mesh>()>& make) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    auto& m = cache[key];
    if (!m) m = make();
    return m;
}
GameObject* Part(Transform* parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> mat, Vector3 pos = Vector3(0.f), Vector3 euler = Vector3(0.f),
                 Vector3 scale = Vector3(1.f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return go;
}

std::shared_ptr<Material> Gold() {
    return Mat("PickupGold", ShaderKind::Lit, Color(1.f, 0.78f, 0.15f), Color(0.45f, 0.3f, 0.f));
}
std::shared_ptr<Material> Red() {
    return Mat("PickupRed", ShaderKind::Lit, Color(0.9f, 0.1f, 0.12f), Color(0.3f, 0.02f, 0.02f));
}
std::shared_ptr<Material> Silver() {
    return Mat("PickupSilver", ShaderKind::Lit, Color(0.85f, 0.88f, 0.92f), Color(0.2f, 0.2f, 0.22f));
}
std::shared_ptr<Material> Cyan() {
    return Mat("PickupCyan", ShaderKind::Lit, Color(0.3f, 0.85f, 1.f), Color(0.1f, 0.45f, 0.6f));
}
// Used by the force-field pickup and by the rider's shell, so a change of colour shows in both.
std::shared_ptr<Material> Bubble() {
    return Mat("PickupBubble", ShaderKind::Additive, Color(0.2f, 0.55f, 1.f, 0.45f),
               Color(0.f, 0.f, 0.f, 1.f));
}
std::shared_ptr<Material> Orange() {
    return Mat("PickupOrange", ShaderKind::Lit, Color(1.f, 0.5f, 0.05f), Color(0.6f, 0.25f, 0.f));
}
std::shared_ptr<Material> Black() {
    return Mat("PickupBlack", ShaderKind::Lit, Color(0.08f, 0.08f, 0.1f), Color(0.02f, 0.f, 0.f));
}
// Serves both the spark on the bomb's fuse and the particles of SpeedStream.
std::shared_ptr<Material> Spark() {
    return Mat("PickupSpark", ShaderKind::Additive, Color(1.f, 0.55f, 0.1f, 1.f), Color(0.f, 0.f, 0.f, 1.f));
}
std::shared_ptr<Material> KeyYellow() {
    return Mat("PickupKey", ShaderKind::Lit, Color(1.f, 0.92f, 0.2f), Color(0.5f, 0.42f, 0.f));
}

void Coin(Transform* p) {
    auto disc = Shared("coin", [] { return Primitives::Cylinder(0.75f, 0.18f, 20); });
    auto rim = Shared("coinRim", [] { return Primitives::Torus(0.75f, 0.09f, 20, 6); });
    // Upright, its face toward the oncoming rider.
    Part(p, "Disc", disc, Gold(), Vector3(0.f), {90.f, 0.f, 0.f});
    Part(p, "Rim", rim, Gold());
}

// The legs stand at x = -0.6 and 0.6, the radius of the arch, so they carry on from the ring's
// tube. The poles are 0.02 thicker than the legs, which keeps their side faces from coinciding
// where the two overlap.
void Magnet(Transform* p) {
    auto arch = Shared("magnetArch", [] { return Primitives::Torus(0.6f, 0.22f, 24, 8); });
    auto leg = Shared("magnetLeg", [] { return Primitives::Box({0.44f, 0.7f, 0.44f}); });
    auto pole = Shared("magnetPole", [] { return Primitives::Box({0.46f, 0.3f, 0.46f}); });
    // A ring with its lower half hidden behind the legs reads as a horseshoe.
    Part(p, "Arch", arch, Red(), {0.f, 0.25f, 0.f});
    Part(p, "LegL", leg, Red(), {-0.6f, -0.25f, 0.f});
    Part(p, "LegR", leg, Red(), {0.6f, -0.25f, 0.f});
    Part(p, "PoleL", pole, Silver(), {-0.6f, -0.72f, 0.f});
    Part(p, "PoleR", pole, Silver(), {0.6f, -0.72f, 0.f});
}

// The core (radius 0.35) lies inside the bubble (0.85) and shows through it because the bubble's
// material is additive. The orbit ring, at 1.05, runs clear of the bubble's surface.
void ForceField(Transform* p) {
    auto ball = Shared("ffBubble", [] { return Primitives::Sphere(0.85f, 20, 14); });
    auto core = Shared("ffCore", [] { return Primitives::Sphere(0.35f, 14, 10); });
    auto orbit = Shared("ffOrbit", [] { return Primitives::Torus(1.05f, 0.07f, 28, 6); });
    Part(p, "Core", core, Cyan());
    Part(p, "Orbit", orbit, Cyan(), Vector3(0.f), {60.f, 0.f, 20.f});
    Part(p, "Bubble", ball, Bubble());
}

void SuperSpeed(Transform* p) {
    auto cone = Shared("speedCone", [] { return Primitives::Cone(0.55f, 0.8f, 16); });
    // Two chevrons pointing down the track.
    Part(p, "Chevron1", cone, Orange(), {0.f, 0.f, 0.45f}, {90.f, 0.f, 0.f});
    // The centres are 0.45 + 0.35 = 0.8 apart, the same as the cone's height, so the tip of this
    // one reaches the base of the one ahead.
    Part(p, "Chevron2", cone, Orange(), {0.f, 0.f, -0.35f}, {90.f, 0.f, 0.f});
}

void Bomb(Transform* p) {
    auto ball = Shared("bombBall", [] { return Primitives::Sphere(0.6f, 18, 12); });
    auto fuse = Shared("bombFuse", [] { return Primitives::Cylinder(0.1f, 0.45f, 8); });
    auto spark = Shared("bombSpark", [] { return Primitives::Sphere(0.16f, 8, 6); });
    auto cap = Shared("bombCap", [] { return Primitives::Cylinder(0.22f, 0.16f, 12); });
    Part(p, "Ball", ball, Black());
    Part(p, "Cap", cap, Silver(), {0.f, 0.6f, 0.f});
    Part(p, "Fuse", fuse, Orange(), {0.08f, 0.82f, 0.f}, {0.f, 0.f, -20.f});
    // StuckBomb looks this part up by the name "Spark"; under another name the bomb would still be
    // built but would not blink.
    Part(p, "Spark", spark, Spark(), {0.16f, 1.05f, 0.f});
}

void Key(Transform* p) {
    auto bow = Shared("keyBow", [] { return Primitives::Torus(0.38f, 0.1f, 20, 6); });
    auto shaft = Shared("keyShaft", [] { return Primitives::Box({0.16f, 1.1f, 0.16f}); });
    auto bit = Shared("keyBit", [] { return Primitives::Box({0.32f, 0.14f, 0.16f}); });
    Part(p, "Bow", bow, KeyYellow(), {0.f, 0.55f, 0.f});
    Part(p, "Shaft", shaft, KeyYellow(), {0.f, -0.3f, 0.f});
    Part(p, "Bit1", bit, KeyYellow(), {0.22f, -0.7f, 0.f});
    Part(p, "Bit2", bit, KeyYellow(), {0.22f, -0.45f, 0.f});
}
}  // namespace

// The parts go straight under parent, without a node of their own, so its scale and rotation apply
// to the whole model. There is no default case: a kind added to the enum needs a case here, or its
// pickup has a trigger but nothing to see.
void PickupLooks::AddModel(CollectibleType type, Transform* parent) {
    switch (type) {
        case CollectibleType::Coin:
            Coin(parent);
            break;
        case CollectibleType::Magneto:
            Magnet(parent);
            break;
        case CollectibleType::ForceField:
            ForceField(parent);
            break;
        case CollectibleType::SuperSpeed:
            SuperSpeed(parent);
            break;
        case CollectibleType::Bomb:
            Bomb(parent);
            break;
        case CollectibleType::Key:
            Key(parent);
            break;
    }
}

Template PickupLooks::Pickup(CollectibleType type) {
    // The kind is captured by value because the template runs after Pickup has returned.
    return [type](Transform* parent) {
        GameObject* go = GameObject::Create("Pickup_" + std::string(CollectibleTypeName(type)), parent);
        MeshDebris::AddPickupBody(go, TriggerRadius);
        go->AddComponent<Collectible>()->type = type;
        // The model gets a node of its own so that the spin below turns only the visible parts,
        // not the root with the trigger and the body.
        GameObject* model = GameObject::Create("Model", go->transform());
        AddModel(type, model->transform());
        // Power-ups turn slowly so they catch the eye; coins stay still (there are hundreds).
        if (type != CollectibleType::Coin) {
            Transform* t = model->transform();
            // One full turn in 3 seconds, or 120 degrees per second. A cycle ends in the pose it
            // began with, so the repeat shows no jump.
            Tweens::LocalRotate(t, {0.f, 360.f, 0.f}, 3.f, RotateMode::LocalAxisAdd)
                .SetEase(Ease::Linear)
                .SetLoops(-1);
        }
        return go;
    };
}

Template PickupLooks::StuckBomb() {
    return [](Transform* parent) {
        GameObject* go = GameObject::Create("Bomb", parent);
        go->transform()->SetLocalScale(Vector3(0.8f));
        Bomb(go->transform());
        // The spark grows from scale 1 to 2.2 in 0.18 seconds and shrinks back in the next cycle,
        // so one blink takes 0.36 seconds.
        if (Transform* spark = go->transform()->Find("Spark"))
            Tweens::Scale(spark, 2.2f, 0.18f).SetLoops(-1, LoopType::Yoyo);
        return go;
    };
}

GameObject* PickupLooks::MagnetShell(Transform* rider) {
    GameObject* shell = GameObject::Create("Magnet", rider);
    // Scaled to 0.4 when shown: a small horseshoe over the head inside a ring of field lines.
    Transform* s = shell->transform();
    // Offsets here are in the shell's own space: at the shown scale of 0.4 the height of 4.2
    // becomes 1.68 units above the rider's origin, and the horseshoe's scale of 1.3 becomes 0.52.
    GameObject* horseshoe = GameObject::Create("Horseshoe", s);
    horseshoe->transform()->SetLocalPosition({0.f, 4.2f, -1.f});
    horseshoe->transform()->SetLocalScale(Vector3(1.3f));
    Magnet(horseshoe->transform());
    auto field = Shared("magnetField", [] { return Primitives::Torus(5.f, 0.12f, 40, 6); });
    auto fieldMat =
        Mat("MagnetField", ShaderKind::Additive, Color(1.f, 0.3f, 0.3f, 0.55f), Color(0.f, 0.f, 0.f, 1.f));
    // At the shown scale of 0.4 the rings have radii of 2 units (5 x 0.4) and 1.5 units (5 x 0.75
    // x 0.4).
    Part(s, "FieldA", field, fieldMat, Vector3(0.f), {90.f, 0.f, 0.f});
    Part(s, "FieldB", field, fieldMat, Vector3(0.f), {90.f, 0.f, 0.f}, Vector3(0.75f));
    shell->SetActive(false);
    return shell;
}

GameObject* PickupLooks::ForceFieldShell(Transform* rider) {
    GameObject* shell = GameObject::Create("ForceField", rider);
    // Radius 0.5 makes the ball one unit across, so the scale given to the shell is its diameter
    // in the rider's space.
    auto ball = Shared("ffShell", [] { return Primitives::Sphere(0.5f, 24, 16); });
    // The tube of 0.02 around a radius of 0.52 puts the ring's inner edge at 0.5, just touching
    // the ball.
    auto ring = Shared("ffShellRing", [] { return Primitives::Torus(0.52f, 0.02f, 32, 6); });
    Part(shell->transform(), "Shell", ball, Bubble());
    Part(shell->transform(), "Equator", ring, Cyan());
    Part(shell->transform(), "Meridian", ring, Cyan(), Vector3(0.f), {0.f, 0.f, 90.f});
    shell->SetActive(false);
    return shell;
}

GameObject* PickupLooks::SpeedStream(Transform* rider) {
    GameObject* go = GameObject::Create("SuperSpeed", rider);
    // The emitter sits 3 units ahead of the rider and is turned half round, so its forward axis
    // points back at the rider.
    go->transform()->SetLocalPosition({0.f, 0.f, 3.f});
    go->transform()->SetLocalEulerAngles({0.f, 180.f, 0.f});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = true;
    // In world space the particles already emitted do not move along with the rider, which leaves
    // them behind as a stream.
    ps->simulationSpace = SimulationSpace::World;
    ps->shape = EmitterShape::Cone;
    ps->coneAngle = 12.f;
    ps->radius = 0.9f;
    ps->startLifetime = 0.35f;
    ps->startSpeedMin = 18.f;
    ps->startSpeedMax = 30.f;
    ps->startSize = 0.35f;
    // 90 particles a second living 0.35 seconds make about 32 alive at a time, half of the limit
    // of 64. Raising the rate or the lifetime to more than twice as much would run into that
    // limit.
    ps->rateOverTime = 90.f;
    ps->maxParticles = 64;
    ps->startColor = Color(1.f, 0.7f, 0.2f, 0.9f);
    // Alpha reaches zero at the end of the lifetime, so particles fade out instead of vanishing
    // abruptly.
    ps->colorOverLifetime.keys = {{0.f, Color(1.f, 0.85f, 0.4f, 0.9f)}, {1.f, Color(1.f, 0.3f, 0.05f, 0.f)}};
    ps->sizeOverLifetime.keys = {{0.f, 1.f}, {1.f, 0.2f}};
    ps->material = Spark();
    // Activating the object is not meant to start the stream, as playOnAwake is off; the caller
    // has to play it as well.
    go->SetActive(false);
    return go;
}

Template PickupLooks::RoadUnit(float width, float length) {
    return [width, length](Transform* parent) {
        GameObject* go = GameObject::Create("RoadUnit", parent);
        // Both sizes are part of the key because the mesh depends on both; units of equal size
        // share one mesh.
        auto slab = Shared("road" + std::to_string(width) + "x" + std::to_string(length), [width, length] {
            // The slab fills 80 % of the length: a unit of length 5 gets a slab of 4, which leaves
            // a gap of 1 between units laid 5 apart.
            return Primitives::Box({width, 0.2f, length * 0.8f});
        });
        Part(go->transform(), "Slab", slab,
             Mat("RoadGlow", ShaderKind::Unlit, Color(1.f, 0.85f, 0.3f, 0.85f), Color(0.f, 0.f, 0.f, 1.f)));
        return go;
    };
}

}  // namespace skylane
