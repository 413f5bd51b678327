/*
 * Turns a LookContent into scene objects: rigs, skins, jetpacks, trails and the crown.
 * BuildCharacter drives the rest. It builds both rigs, hangs the jetpack holder and trails on the
 * humanoid, and gives the skinner a callback that builds a skin when asked for one. Skins,
 * jetpacks and the crown all go through BuildParts, which takes a cached mesh per shape from
 * PartMesh, one of two shared materials, and a tint per renderer. The callbacks keep a pointer to
 * the LookContent and raw pointers to the rigs and flame systems, so all of these must outlive the
 * skinner and the jetpack equipment.
 */
#include "game/character/CharacterLooks.h"

#include <algorithm>
#include <map>

#include "engine/core/Runtime.h"
#include "engine/render/LodGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "game/character/CharacterAnimation.h"
#include "game/character/CharacterEquipment.h"
#include "game/character/JetpackEquipment.h"
#include "game/character/JetpackItem.h"

namespace skylane {
using namespace engine;

namespace {

// One shape at one level of detail: 0 as authored, 1 with fewer segments and rings for riders small
// on screen (null when the shape has no such level: it is light, or worn by few). Each coarser mesh
// is one draw call more while near and far riders are in view, so only the shapes riders wear by
// the dozen have one. Segment counts stay multiples of four and ring counts even, so both levels
// reach the same extremes and have the same bounds: parts are scaled by their mesh's bounds.
std::shared_ptr<Mesh> BuildShapeMesh(const LookContent& looks, const std::string& shape, int level) {
    // PartMesh asks for levels in rising order and stops at the first null, so a shape cannot have
    // a level 2 without a level 1.
    if (level > 1) return nullptr;
    const bool fine = level == 0;
    if (shape == "sphere") return Primitives::Sphere(0.5f, fine ? 20 : 8, fine ? 14 : 6);
    if (shape == "capsule") return Primitives::Capsule(0.5f, 2.f, fine ? 16 : 8);
    if (shape == "box") return Primitives::RoundedBox(Vector3(1.f), 0.18f, fine ? 3 : 1);
    // Five sides reach as far out of the ring's plane as ten do.
    if (shape == "torus") return Primitives::Torus(0.4f, 0.1f, fine ? 24 : 12, fine ? 10 : 5);
    // Looked up before the level check below because the nozzle is the one lathe with a coarser
    // level. A nozzle missing from the lathes falls through to the plain box.
    auto lathe = looks.lathes.find(shape);
    if (shape == "nozzle" && lathe != looks.lathes.end()) return Primitives::Lathe(lathe->second, fine ? 20 : 12);
    // The shapes from here on have only the fine level.
    if (!fine) return nullptr;
    if (shape == "cylinder") return Primitives::Cylinder(0.5f, 1.f, 20);
    if (shape == "cone") return Primitives::Cone(0.5f, 1.f, 20);
    if (shape == "hemisphere") {
        // A quarter circle of radius 0.5 from rim to pole, which the lathe turns into a dome: i =
        // 0 gives (0.5, 0), i = 4 about (0.354, 0.354), and i = 8 ends on the axis at (0, 0.5).
        std::vector<Vector2> dome;
        for (int i = 0; i <= 8; ++i) {
            float a = Mathf::PI * 0.5f * (float)i / 8.f;
            dome.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
        }
        return Primitives::Lathe(dome, 20);
    }
    // Built-in names are tested first, so a lathe authored as "sphere" or "cone" is never reached.
    if (lathe != looks.lathes.end()) return Primitives::Lathe(lathe->second, 20);
    // An unknown shape becomes a unit box, so level 0 yields a mesh for every name, even a
    // misspelt one.
    return Primitives::Box(Vector3(1.f));
}

}  // namespace

// Unit meshes, one per shape for the whole process: riders that share a shape share its batch.
// Each carries its coarser stand-ins, made here with it (load time, never mid-race).
const std::shared_ptr<Mesh>& CharacterLooks::PartMesh(const LookContent& looks, const std::string& shape) {
    // The key is the shape's name alone: a lathe is taken from the LookContent of the first call,
    // and later calls get that same mesh. The returned reference stays valid as shapes are added,
    // because a std::map does not move its entries.
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    auto& m = cache[shape];
    if (m) return m;
    Mesh* finer = nullptr;
    // Level 0 goes into the cache and each further level is linked behind the one before. For
    // "sphere" this makes "Look.sphere" with 20 segments, then "Look.sphere.lod1" with 8. For
    // "cone" it ends after level 0.
    for (int level = 0; level < LodGroup::Levels; ++level) {
        std::shared_ptr<Mesh> made = BuildShapeMesh(looks, shape, level);
        if (!made) break;
        made->name = level == 0 ? "Look." + shape : "Look." + shape + ".lod" + std::to_string(level);
        made->RecalculateBounds();
        if (finer) finer->SetCoarser(made);
        else m = made;
        finer = made.get();
    }
    return m;
}

namespace {

// One instance for all unlit-free parts of all riders, so changing it recolours everyone. The base
// colour is white and the part's own colour comes from its renderer's tint.
const std::shared_ptr<Material>& SolidMaterial() {
    static auto m = [] {
        auto mat = std::make_shared<Material>(ShaderKind::Lit, "Character");
        mat->SetColor("_BaseColor", Color::White());
        mat->SetColor("_EmissionColor", Color(0.06f, 0.06f, 0.07f));
        return mat;
    }();
    return m;
}

// The glow counterpart of SolidMaterial: unlit, and coloured by the renderer's tint in the same
// way.
const std::shared_ptr<Material>& GlowMaterial() {
    static auto m = [] {
        auto mat = std::make_shared<Material>(ShaderKind::Unlit, "CharacterGlow");
        mat->SetColor("_BaseColor", Color::White());
        return mat;
    }();
    return m;
}

// A soft round dot: flames and trails are made of these.
const std::shared_ptr<Material>& DotMaterial() {
    static auto m = [] {
        const int n = 32;
        std::vector<uint8_t> px((size_t)n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps the pixel's centre to the range -1 to 1: x = 0 gives -0.969 and x = 15
                // gives -0.031. The half-pixel offset keeps the dot symmetric in an even-sized
                // texture.
                float dx = (x + 0.5f) / n * 2.f - 1.f, dy = (y + 0.5f) / n * 2.f - 1.f;
                // 1 at the centre, 0 from the inscribed circle outwards. The clamp matters because
                // the value is squared below: a corner lies 1.37 from the centre, and its -0.37
                // would otherwise come back as an alpha of about 34.
                float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                uint8_t* p = &px[((size_t)y * n + x) * 4];
                // White even where alpha is 0; only alpha shapes the dot. Squaring softens the
                // edge: halfway out, 0.5 becomes 0.25, stored as 63.
                p[0] = p[1] = p[2] = 255;
                p[3] = (uint8_t)(a * a * 255.f);
            }
        auto mat = std::make_shared<Material>(ShaderKind::Additive, "RiderGlowDot");
        mat->SetColor("_BaseColor", Color::White());
        mat->SetTexture("_BaseMap", Texture::Create(n, n, TextureFormat::RGBA8, px.data()));
        mat->transparent = true;
        return mat;
    }();
    return m;
}

// A "$slot" text is looked up in `colors`, then in `fallback`; any other text is parsed as it
// stands. A slot found in neither reaches the parser with its "$" still on.
Color ResolveColor(const std::string& text, const std::map<std::string, std::string>& colors,
                   const std::map<std::string, std::string>& fallback) {
    std::string hex = text;
    if (!text.empty() && text[0] == '$') {
        std::string slot = text.substr(1);
        if (auto it = colors.find(slot); it != colors.end()) hex = it->second;
        else if (auto f = fallback.find(slot); f != fallback.end()) hex = f->second;
    }
    // Magenta is the starting value, and the parser's result is not checked, so a colour it leaves
    // unset stands out on screen.
    Color c = Color(1.f, 0.f, 1.f);
    LookContent::ParseColor(hex, c);
    return c;
}

// Depth first, starting with `root` itself; the first match wins and null means none. The walk
// also passes parts and items already hung on the bones, so a bone's name has to be unique among
// all of them.
Transform* FindBone(Transform* root, const std::string& name) {
    if (root->gameObject()->name == name) return root;
    for (Transform* c : root->children())
        if (Transform* t = FindBone(c, name)) return t;
    return nullptr;
}

// Builds a looping emitter of soft dots that starts by itself. Flames and trails both start from
// it, and BuildTrail then overrides the space and the cone.
ParticleSystem* MakeDotSystem(Transform* parent, const char* name, float size, float lifetime, float rate,
                              float speed, const Color& from, const Color& to) {
    GameObject* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->looping = true;
    ps->simulationSpace = SimulationSpace::Local;
    ps->startLifetime = lifetime;
    ps->startSpeedMin = speed * 0.8f;
    ps->startSpeedMax = speed;
    ps->startSize = size;
    ps->startColor = from;
    ps->rateOverTime = rate;
    ps->shape = EmitterShape::Cone;
    ps->coneAngle = 8.f;
    ps->radius = size * 0.2f;
    // Rate times lifetime is the number of dots alive at once, plus a few spare: a flame at 170
    // per second for 0.16 s gives 27 + 4 = 31. A lower cap would leave gaps in the stream.
    ps->maxParticles = (int)(rate * lifetime) + 4;
    ps->colorOverLifetime.keys = {{0.f, from}, {1.f, to}};
    ps->sizeOverLifetime.keys = {{0.f, 1.f}, {1.f, 0.35f}};
    ps->material = DotMaterial();
    return ps;
}

}  // namespace

// Hangs one object per part from the bone it names, or from `parent` when the part names no bone
// or no `boneOf` is given. A part whose bone is not found is skipped without a message, and the
// rest are still built.
void CharacterLooks::BuildParts(const LookContent& looks, const std::vector<LookPart>& parts, Transform* parent,
                                const std::map<std::string, std::string>& colors,
                                const std::map<std::string, std::string>& fallback, std::vector<GameObject*>* made,
                                const std::function<Transform*(const std::string&)>& boneOf) {
    for (const LookPart& p : parts) {
        Transform* at = parent;
        if (boneOf && !p.bone.empty()) at = boneOf(p.bone);
        if (!at) continue;
        GameObject* go = GameObject::Create(p.name.empty() ? "Part." + p.shape : p.name, at);
        const auto& mesh = PartMesh(looks, p.shape);
        Vector3 extent = mesh->bounds().size();
        // Divides the wanted size by the mesh's own extent, so `size` is the finished size
        // whatever the mesh measures: 0.5 wanted from an extent of 2 gives a scale of 0.25. The
        // floor of 1e-4 prevents a division by zero for a mesh that is flat on one axis.
        Vector3 scale(p.size.x / std::max(extent.x, 1e-4f), p.size.y / std::max(extent.y, 1e-4f),
                      p.size.z / std::max(extent.z, 1e-4f));
        go->transform()->SetLocalPosition(p.at);
        go->transform()->SetLocalEulerAngles(p.rotation);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>(mesh, p.glow ? GlowMaterial() : SolidMaterial());
        r->tint = ResolveColor(p.color, colors, fallback);
        // Glow parts are few and bright: they keep their own mesh (and spare the draw calls).
        if (!p.glow) r->lodGroup = go->GetComponentInParent<LodGroup>(true);
        if (made) made->push_back(go);
    }
}

CharacterEquipment* CharacterLooks::BuildRig(const LookContent& looks, bool stick, Transform* parent) {
    const RigLook& rig = looks.Rig(stick);
    GameObject* root = GameObject::Create(stick ? "StickRig" : "HumanoidRig", parent);
    // Bones by name, keyed by the rig's own strings: a rig has a few dozen, so one flat list
    // serves instead of a map's node per bone (17 racers are built per race).
    std::vector<std::pair<const std::string*, Transform*>> bones;
    // A bone adds at most two entries, its parent's name and its own, so 20 bones add at most 40
    // to the 44 reserved. The list therefore does not reallocate, and references returned by
    // `entry` stay valid.
    bones.reserve(rig.bones.size() * 2 + 4);
    auto known = [&](const std::string& name) {
        return std::any_of(bones.begin(), bones.end(), [&](const auto& e) { return *e.first == name; });
    };
    // The bone's entry, made empty when the name is new (as a map's [] would).
    auto entry = [&](const std::string& name) -> Transform*& {
        for (auto& e : bones)
            if (*e.first == name) return e.second;
        return bones.emplace_back(&name, nullptr).second;
    };
    for (const RigBone& b : rig.bones) {
        // The parent has to be listed before its children. One not built yet has an empty entry
        // here, and the bone then hangs from the rig's root instead.
        Transform* p = b.parent.empty() ? root->transform() : entry(b.parent);
        if (!p) p = root->transform();
        GameObject* bone = GameObject::Create(b.name, p);
        bone->transform()->SetLocalPosition(b.at);
        entry(b.name) = bone->transform();
    }
    auto* eq = root->AddComponent<CharacterEquipment>();
    // Gives null when the rig does not define this binding or names a bone that was never seen;
    // the matching field of the equipment then stays null.
    auto binding = [&](const char* name) -> Transform* {
        auto it = rig.bindings.find(name);
        if (it == rig.bindings.end() || !known(it->second.bone)) return nullptr;
        GameObject* go = GameObject::Create(name, entry(it->second.bone));
        go->transform()->SetLocalPosition(it->second.at);
        // A binding carries one item, and RacerSkinner moves only the first child when it changes
        // rigs.
        go->transform()->ReserveChildren(1);
        return go->transform();
    };
    eq->jetpackBinding = binding("JetpackBinding");
    eq->crownBinding = binding("CrownBinding");
    eq->footLeftTrailBinding = binding("TrailBinding.L");
    eq->footRightTrailBinding = binding("TrailBinding.R");
    CharacterAnimation::Attach(root);
    return eq;
}

// The rig passed in must be of the kind the skin asks for, since the body parts come from that
// kind's look and are placed on bones by name. The parts hang from the bones, not from the holder,
// so hiding the holder alone would not hide them; `model->parts` lists them for SetShown.
Skin CharacterLooks::BuildSkin(const LookContent& looks, const SkinLook& skin, CharacterEquipment* rig,
                               Transform* holderParent) {
    GameObject* holder = GameObject::Create("Skin." + std::string(ToString(skin.id)), holderParent);
    auto* model = holder->AddComponent<SkinModel>();
    const RigLook& look = looks.Rig(skin.isStickMan);
    Transform* rigRoot = rig->transform();
    auto boneOf = [rigRoot](const std::string& bone) { return FindBone(rigRoot, bone); };
    std::vector<LookPart> base;
    // Leaves out the base body parts the skin replaces, matched by exact name.
    for (const LookPart& p : look.body)
        if (std::find(skin.hide.begin(), skin.hide.end(), p.name) == skin.hide.end()) base.push_back(p);
    // The skin's colours come first and the rig's defaults fill the slots it does not set, for the
    // base body and the skin's own parts alike.
    BuildParts(looks, base, rigRoot, skin.colors, look.colors, &model->parts, boneOf);
    BuildParts(looks, skin.parts, rigRoot, skin.colors, look.colors, &model->parts, boneOf);
    model->SetShown(false);
    return Skin{skin.id, model, skin.isStickMan};
}

JetpackEquipment* CharacterLooks::BuildJetpackEquipment(const LookContent& looks, Transform* parent) {
    GameObject* go = GameObject::Create("Jetpack", parent);
    auto* eq = go->AddComponent<JetpackEquipment>();
    // Gives the shared flames their first look. BuildJetpack later passes on each model's colours
    // and size but not its length, so the length of the first jetpack sets the speed here.
    const FlameLook flame = looks.jetpacks.empty() ? FlameLook{} : looks.jetpacks.front().flame;
    // Dense enough that the dots merge into one tongue of fire.
    const float life = 0.16f, rate = 170.f;
    // Speed is length over lifetime, so the fastest dots die just as they reach the flame's tip:
    // 1.1 m in 0.16 s is 6.875 m/s.
    ParticleSystem* left =
        MakeDotSystem(go->transform(), "Flame.L", flame.size, life, rate, flame.length / life, flame.core, flame.tip);
    ParticleSystem* right =
        MakeDotSystem(go->transform(), "Flame.R", flame.size, life, rate, flame.length / life, flame.core, flame.tip);
    const LookContent* content = &looks;
    // Runs later, when a model is asked for, and so holds `looks` by address. A type with no look
    // gives null.
    eq->provide = [content, eq, left, right](JetpackType type) -> JetpackItem* {
        const JetpackLook* look = content->Jetpack(type);
        return look ? BuildJetpack(*content, *look, eq, left, right) : nullptr;
    };
    return eq;
}

JetpackItem* CharacterLooks::BuildJetpack(const LookContent& looks, const JetpackLook& look,
                                          JetpackEquipment* equipment, ParticleSystem* left, ParticleSystem* right) {
    GameObject* model = GameObject::Create("Jetpack." + std::string(ToString(look.id)), equipment->transform());
    // No colour maps are passed, so a "$slot" colour cannot be resolved here; jetpack parts, like
    // the crown's, need plain hex colours.
    BuildParts(looks, look.parts, model->transform());
    auto marker = [&](const char* name, const Vector3& at) {
        GameObject* m = GameObject::Create(name, model->transform());
        m->transform()->SetLocalPosition(at);
        m->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});  // flames blow down, out of the nozzles
        return m->transform();
    };
    auto* item = model->AddComponent<JetpackItem>();
    item->type = look.id;
    item->leftFlameLocalPosition = marker("FlameMarker.L", look.leftFlame);
    item->rightFlameLocalPosition = marker("FlameMarker.R", look.rightFlame);
    // Every model of this equipment points at the same two systems; only the markers are its own.
    item->leftFlameModel = left;
    item->rightFlameModel = right;
    item->flameCore = look.flame.core;
    item->flameTip = look.flame.tip;
    item->flameSize = look.flame.size;
    // Left inactive so that a newly built model does not appear beside the one being shown.
    model->SetActive(false);
    return item;
}

ParticleSystem* CharacterLooks::BuildTrail(const LookContent& looks, Transform* parent, const char* name) {
    const TrailLook& t = looks.trail;
    // Same colour with alpha 0: the trail fades out without changing hue.
    Color end = t.color;
    end.a = 0.f;
    // With a speed of 0 the dots stay where they were dropped. At the default 40 per second for
    // 0.35 s, about 14 are alive at a time.
    ParticleSystem* ps = MakeDotSystem(parent, name, t.size, t.lifetime, t.rate, 0.f, t.color, end);
    ps->simulationSpace = SimulationSpace::World;  // left behind as the rider flies on
    ps->coneAngle = 0.f;
    return ps;
}

GameObject* CharacterLooks::BuildCrown(const LookContent& looks, Transform* parent) {
    GameObject* crown = GameObject::Create("CrownModel", parent);
    BuildParts(looks, looks.crown, crown->transform());
    return crown;
}

RacerSkinner* CharacterLooks::BuildCharacter(const LookContent& looks, Transform* model, GameObject* skinnerHost) {
    // Components wake once everything is wired: the skinner draws its first skin in Awake.
    BuildScope scope;
    CharacterEquipment* humanoid = BuildRig(looks, false, model);
    CharacterEquipment* stick = BuildRig(looks, true, model);
    // Only the current rig is active. The jetpack and trails are built once, on the humanoid, and
    // RacerSkinner moves them when the rig changes.
    stick->gameObject()->SetActive(false);
    BuildJetpackEquipment(looks, humanoid->JetpackBinding());
    BuildTrail(looks, humanoid->FootLeftTrailBinding(), "Trail.L");
    BuildTrail(looks, humanoid->FootRightTrailBinding(), "Trail.R");
    auto* skinner = (skinnerHost ? skinnerHost : model->gameObject())->AddComponent<RacerSkinner>();
    // `items` names the rig that carries the items at the start; the skinner's Awake takes it as
    // the current one.
    skinner->items = humanoid;
    skinner->humanoid = humanoid;
    skinner->stickman = stick;
    const LookContent* content = &looks;
    Transform* holders = model;
    // Each skin is built on the rig of its own kind, at the first request for its name. An empty
    // result means the content has no such skin.
    skinner->provideSkin = [content, humanoid, stick, holders](SkinName name) -> std::optional<Skin> {
        const SkinLook* look = content->Skin(name);
        if (!look) return std::nullopt;
        return BuildSkin(*content, *look, look->isStickMan ? stick : humanoid, holders);
    };
    return skinner;
}

}  // namespace skylane
