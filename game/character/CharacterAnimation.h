#pragma once
// The character animations every rig shares: the controller and clips authored under
// content/animations/ (loaded once per process), and the wiring of a rig's root with its animator
// and animation state controller.
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class AnimatorController;
class GameObject;
}  // namespace engine

namespace skylane {

class AnimationStateController;

struct CharacterAnimation {
    // The bones of both rigs, by object name; clips may key only these.
    static std::span<const std::string_view> BoneNames();
    static std::string ControllerFile();
    static std::string ClipDirectory();
    // Null (and logged once) when the content does not load.
    static std::shared_ptr<const engine::AnimatorController> Shared();
    // Adds an Animator playing the shared controller and an AnimationStateController to a rig's
    // root, after its bones are built. The animator starts in its default (flying) state.
    static AnimationStateController* Attach(engine::GameObject* rigRoot);
};

}  // namespace skylane
