#include "game/flow/RaceWarmUp.h"

#include <set>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "game/audio/SoundContent.h"
#include "game/character/CharacterAnimation.h"
#include "game/character/CharacterLooks.h"
#include "game/character/LookContent.h"
#include "game/flow/GameplayScene.h"
#include "game/fx/FxTemplates.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelFactory.h"
#include "game/level/Scenery.h"
#include "game/pickups/PickupLooks.h"
#include "game/pickups/PickupTuning.h"
#include "game/race/WorldLabel.h"

namespace skylane {
using namespace engine;

namespace {

// Mesh and material pairs drawn once already, shared by the jobs of one warm-up.
using DrawnPairs = std::set<std::pair<const Mesh*, const Material*>>;

// Builds into a hidden root (nothing wakes, nothing is shown), draws each mesh and material pair and
// each particle material it holds once, and takes the objects away at the end of the frame: the
// shared meshes and maps stay in their caches.
void WarmBuild(const char* name, const std::function<void(Transform*)>& build, DrawnPairs& drawn) {
    GameObject* root = nullptr;
    {
        BuildScope scope;
        root = GameObject::Create(name);
        root->SetActive(false);
        build(root->transform());
    }
    std::vector<ParticleSystem*> systems;
    root->GetComponentsInChildren(systems, true);
    std::set<const Material*> dotted;
    for (ParticleSystem* ps : systems)
        if (dotted.insert(ps->material.get()).second) Graphics::PrewarmParticles(ps->material.get());
    std::vector<MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers, true);
    for (MeshRenderer* r : renderers) {
        if (!r->sharedMesh || !r->sharedMaterial) continue;
        if (!drawn.insert({r->sharedMesh.get(), r->sharedMaterial.get()}).second) continue;
        Graphics::Prewarm(*r->sharedMesh, *r->sharedMaterial);
    }
    Runtime::Destroy(root);
}

// The parts of every rig, skin, jetpack and the crown (each shape's mesh is made on first use), a
// look a job: each costs a few milliseconds.
void AddLookJobs(std::vector<LoadAhead::Job>& jobs, const std::shared_ptr<DrawnPairs>& drawn) {
    auto parts = [drawn](const char* name, auto pick) {
        return [drawn, name, pick] {
            const LookContent& looks = LookContent::Shared();
            WarmBuild(name, [&](Transform* root) { CharacterLooks::BuildParts(looks, pick(looks), root); }, *drawn);
        };
    };
    jobs.push_back(parts("WarmRigs", [](const LookContent& l) {
        std::vector<LookPart> all = l.stick.body;
        all.insert(all.end(), l.humanoid.body.begin(), l.humanoid.body.end());
        all.insert(all.end(), l.crown.begin(), l.crown.end());
        return all;
    }));
    const LookContent& looks = LookContent::Shared();
    for (size_t i = 0; i < looks.skins.size(); ++i)
        jobs.push_back(parts("WarmSkin", [i](const LookContent& l) { return l.skins[i].parts; }));
    for (size_t i = 0; i < looks.jetpacks.size(); ++i)
        jobs.push_back(parts("WarmJetpack", [i](const LookContent& l) { return l.jetpacks[i].parts; }));
}

void WarmPickups(Transform* root) {
    for (int t = 0; t < CollectibleTypeCount; ++t) PickupLooks::AddModel(static_cast<CollectibleType>(t), root);
    PickupLooks::StuckBomb()(root);
    PickupLooks::MagnetShell(root);
    PickupLooks::ForceFieldShell(root);
    for (const PickupTuning::Road& r : PickupTuning::Shared().roads) PickupLooks::RoadUnit(r.width, r.length)(root);
}

// A stretch of one style's scenery over a short straight: its shapes' meshes and its materials. A
// short stretch need not use every kind of shape, so each shared mesh is drawn as well.
void WarmScenery(Transform* root, size_t style) {
    const LevelContent& level = LevelContent::Shared();
    auto* scenery = root->gameObject()->AddComponent<Scenery>();
    scenery->styles = level.scenery;
    const std::vector<Vector3> straight = {Vector3(0.f), Vector3(0.f, 0.f, 1500.f)};
    if (GameObject* made = scenery->Create(level.scenery[style].style, straight, (uint32_t)style + 1))
        made->transform()->SetParent(root, false);
    auto plain = std::make_shared<Material>(ShaderKind::Lit, "WarmScenery");
    for (const auto& mesh : Scenery::SharedMeshes()) Graphics::Prewarm(*mesh, *plain);
}

// Every race effect once, and a rider's flames and trails: their particle maps.
void WarmEffects(Transform* root) {
    for (const ParticleItem& item : FxTemplates::RacePool()) item.particle(root);
    FxTemplates::HitEffect()(root);
    const LookContent& looks = LookContent::Shared();
    CharacterLooks::BuildJetpackEquipment(looks, root);
    CharacterLooks::BuildTrail(looks, root, "WarmTrail");
    PickupLooks::SpeedStream(root);
}

// One style's track, finish, obstacle and glow materials on a box, as the level factory dresses them,
// so the style's maps are uploaded and sampled once. The factory sets the scene's sky and fog as it
// goes: the boot scene's are put back.
void WarmStyle(Transform* root, size_t style) {
    const LevelContent& level = LevelContent::Shared();
    auto* factory = root->gameObject()->AddComponent<LevelFactory>();
    factory->styles = level.styles;
    factory->defaultStyle = level.defaultStyle;
    factory->Awake();
    factory->CreateMaterials();
    const auto sky = RenderSettings::skybox;
    const Color fog = RenderSettings::fogColor;
    factory->Create(level.styles[style].style);
    std::shared_ptr<Mesh> box = Primitives::Box(Vector3(1.f));
    for (const auto& m : {factory->trackMaterial, factory->finishMaterial, factory->obstacleMaterial,
                          factory->glowMaterial})
        if (m) Graphics::Prewarm(*box, *m);
    RenderSettings::skybox = sky;
    RenderSettings::fogColor = fog;
}

}  // namespace

void RaceWarmUp::Jobs(std::vector<LoadAhead::Job>& jobs) {
    auto drawn = std::make_shared<DrawnPairs>();
    // The content first: the builders below read it.
    jobs.push_back([] {
        LookContent::Shared();
        PickupTuning::Shared();
    });
    jobs.push_back([] { CharacterAnimation::Shared(); });
    jobs.push_back([] { SoundContent::Shared(); });
    jobs.push_back([] { RaceNicknames(); });
    // The riders' name labels: their quad and the names' glyphs.
    jobs.push_back([] {
        auto quad = WorldLabel::PrepareShared(RaceNicknames());
        Graphics::Prewarm(*quad, Material(ShaderKind::Unlit, "WarmLabel"));
    });
    // One job per look, counted from the look content (read now if it is not yet).
    AddLookJobs(jobs, drawn);
    jobs.push_back([drawn] { WarmBuild("WarmPickups", WarmPickups, *drawn); });
    const LevelContent& level = LevelContent::Shared();
    for (size_t i = 0; i < level.scenery.size(); ++i)
        jobs.push_back([drawn, i] { WarmBuild("WarmScenery", [i](Transform* t) { WarmScenery(t, i); }, *drawn); });
    for (size_t i = 0; i < level.styles.size(); ++i)
        jobs.push_back([drawn, i] { WarmBuild("WarmStyle", [i](Transform* t) { WarmStyle(t, i); }, *drawn); });
    jobs.push_back([drawn] { WarmBuild("WarmEffects", WarmEffects, *drawn); });
}

void RaceWarmUp::Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    LoadAhead::AddSource(Jobs);
}

}  // namespace skylane
