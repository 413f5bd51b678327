#pragma once
// The looks of the riders as authored data: the two rigs (bones, bindings and the base body), the
// 31 skins, the 22 jetpacks, the crown and the foot trails. Shapes are unit meshes scaled to each
// part's size, so every rider draws from the same few meshes (see CharacterLooks).
//
// Files under content/: character/rigs.json, character/shapes.json, character/equipment.json,
// skins/<SkinName>.json, jetpacks/<JetpackType>.json. The reader is strict: an unknown key, a
// missing one, a wrong type or a value out of range is an error naming file, entry and field.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "game/character/AppearanceIds.h"

namespace skylane {

// One shaped, coloured piece hanging from a bone (or from a jetpack or crown model).
struct LookPart {
    std::string name;      // optional; base body parts are named so a skin can hide them
    std::string bone;      // rig parts only
    std::string shape;     // a built-in shape or a lathe of shapes.json
    engine::Vector3 size{1.f};
    engine::Vector3 at{0.f};        // metres, in the bone's space
    engine::Vector3 rotation{0.f};  // Euler degrees
    std::string color;     // "#RRGGBB" or "$slot" (a colour of the skin)
    bool glow = false;     // unlit: lamps, visors, flames
};

struct RigBone {
    std::string name, parent;
    engine::Vector3 at{0.f};
};

struct RigBinding {
    std::string bone;
    engine::Vector3 at{0.f};
};

struct RigLook {
    std::vector<RigBone> bones;  // parents first
    std::map<std::string, RigBinding> bindings;
    std::vector<LookPart> body;
    std::map<std::string, std::string> colors;  // default slot colours
};

struct SkinLook {
    SkinName id = SkinName::StickMan;
    bool isStickMan = false;
    std::map<std::string, std::string> colors;
    std::vector<std::string> hide;  // base body parts this skin replaces
    std::vector<LookPart> parts;
};

struct FlameLook {
    engine::Color core{1.f, 0.9f, 0.5f, 1.f};
    engine::Color tip{1.f, 0.3f, 0.05f, 0.f};
    float size = 0.32f;      // metres at the nozzle
    float length = 1.1f;     // metres the flame reaches
};

struct JetpackLook {
    JetpackType id = JetpackType::Standart;
    std::vector<LookPart> parts;
    engine::Vector3 leftFlame{-0.15f, -0.35f, 0.f}, rightFlame{0.15f, -0.35f, 0.f};
    FlameLook flame;
};

struct TrailLook {
    engine::Color color{1.f, 1.f, 1.f, 0.6f};
    float size = 0.14f;      // metres
    float lifetime = 0.35f;  // seconds
    float rate = 40.f;       // particles per second
};

struct LookContent {
    RigLook stick, humanoid;
    std::map<std::string, std::vector<engine::Vector2>> lathes;
    std::vector<SkinLook> skins;         // in SkinName order, only those that loaded
    std::vector<JetpackLook> jetpacks;   // in JetpackType order, only those that loaded
    std::vector<LookPart> crown;
    TrailLook trail;

    const SkinLook* Skin(SkinName id) const;
    const JetpackLook* Jetpack(JetpackType id) const;
    const RigLook& Rig(bool stick) const { return stick ? this->stick : humanoid; }

    // Reads everything under `root` (the content folder). Files that fail are left out and their
    // errors appended; the rest loads.
    static LookContent Load(const std::string& root, std::vector<std::string>& errors);
    // The shipped content, loaded once (errors are logged).
    static const LookContent& Shared();
    static std::string DefaultRoot();
    static bool ParseColor(const std::string& text, engine::Color& out);
};

}  // namespace skylane
