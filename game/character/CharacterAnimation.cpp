/*
 * Loads the rigs' common animation controller on first use and equips a rig root with the two
 * components that play it. Attach calls Shared, which builds the controller from its file, clip
 * directory and bone list. Later calls return the same pointer.
 */
#include "game/character/CharacterAnimation.h"

#include <array>

#include "engine/anim/Animator.h"
#include "engine/core/ContentReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/character/AnimationStateController.h"

namespace skylane {
using namespace engine;

namespace {
constexpr std::array<std::string_view, 16> Bones = {
    "Hips",   "Spine",      "Chest",      "Head",       "UpperArm.L", "LowerArm.L", "Hand.L", "UpperArm.R",
    "LowerArm.R", "Hand.R", "UpperLeg.L", "LowerLeg.L", "Foot.L",     "UpperLeg.R", "LowerLeg.R", "Foot.R",
};

}  // namespace

std::span<const std::string_view> CharacterAnimation::BoneNames() { return Bones; }

std::string CharacterAnimation::ControllerFile() { return content::Path("animations/controller.json"); }
std::string CharacterAnimation::ClipDirectory() { return content::Path("animations/clips"); }

std::shared_ptr<const AnimatorController> CharacterAnimation::Shared() {
    // Initialized once, on the first call. A failed load is kept as null and is not tried again.
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = AnimatorController::Load(ControllerFile(), ClipDirectory(), BoneNames());
        if (!c) Log::Error("CharacterAnimation: the character animations did not load; riders stay in their rest pose");
        return c;
    }();
    return shared;
}

AnimationStateController* CharacterAnimation::Attach(GameObject* rigRoot) {
    // Existing components are reused, so attaching twice adds no second pair.
    auto* animator = rigRoot->GetComponent<Animator>();
    if (!animator) animator = rigRoot->AddComponent<Animator>();
    animator->SetController(Shared());
    // The animator comes first because AnimationStateController looks it up and reads its starting
    // values in Awake.
    auto* controller = rigRoot->GetComponent<AnimationStateController>();
    if (!controller) controller = rigRoot->AddComponent<AnimationStateController>();
    return controller;
}

}  // namespace skylane
