#pragma once
// Builds riders from their authored looks (LookContent): the two rigs with bones and bindings, the
// skin models hanging from the bones, the jetpack models with their two flames, the foot trails and
// the crown. Every part is one of a few shared unit meshes, scaled and tinted per renderer, so all
// riders together draw in about one instanced call per shape. Under a LodGroup (race riders) parts
// are drawn with coarser stand-ins of their shape when the rider is small on screen.
#include <optional>

#include "engine/core/GameObject.h"
#include "game/character/LookContent.h"
#include "game/character/RacerSkinner.h"

namespace engine {
class Mesh;
class ParticleSystem;
}

namespace skylane {

class CharacterEquipment;
class JetpackEquipment;
class JetpackItem;

struct CharacterLooks {
    // A rig root (named "StickRig" or "HumanoidRig") with its bones, bindings and CharacterEquipment;
    // no skin yet.
    static CharacterEquipment* BuildRig(const LookContent& looks, bool stick, engine::Transform* parent);
    // The parts of one skin on the rig's bones, hidden; the holder object goes under `holderParent`.
    static Skin BuildSkin(const LookContent& looks, const SkinLook& skin, CharacterEquipment* rig,
                          engine::Transform* holderParent);
    // One jetpack model under the equipment's object, inactive, sharing the equipment's two flames.
    static JetpackItem* BuildJetpack(const LookContent& looks, const JetpackLook& look, JetpackEquipment* equipment,
                                     engine::ParticleSystem* left, engine::ParticleSystem* right);
    // The jetpack holder with its two flame systems; models are built when first shown.
    static JetpackEquipment* BuildJetpackEquipment(const LookContent& looks, engine::Transform* parent);
    static engine::ParticleSystem* BuildTrail(const LookContent& looks, engine::Transform* parent, const char* name);
    // The crown model (no sound); its origin sits on the head.
    static engine::GameObject* BuildCrown(const LookContent& looks, engine::Transform* parent);
    // The shared unit mesh of a part shape, its coarser stand-ins chained behind it (Mesh::coarser).
    static const std::shared_ptr<engine::Mesh>& PartMesh(const LookContent& looks, const std::string& shape);
    // A parts list as child objects of `parent`, colours from `colors` then `fallback`.
    static void BuildParts(const LookContent& looks, const std::vector<LookPart>& parts, engine::Transform* parent,
                           const std::map<std::string, std::string>& colors = {},
                           const std::map<std::string, std::string>& fallback = {},
                           std::vector<engine::GameObject*>* made = nullptr,
                           const std::function<engine::Transform*(const std::string& bone)>& boneOf = {});

    // The whole character under `model`: both rigs (humanoid current) with their animators, the
    // jetpack holder and both trails, and the skinner with lazily built skins and jetpacks on
    // `skinnerHost` (the rider body; the model's own object when none). Returns the skinner.
    static RacerSkinner* BuildCharacter(const LookContent& looks, engine::Transform* model,
                                        engine::GameObject* skinnerHost = nullptr);
};

}  // namespace skylane
