#pragma once
// The small animation state a rig shows (flying or standing, which dance, which loser animation) and
// the calls the skinner makes on a rig's animation state controller. The controller on each rig
// implements RigAnimation; the skinner finds it on the rig's root and carries the state across a
// rig switch.
#include "game/character/AppearanceIds.h"

namespace skylane {

struct AnimationState {
    bool IsGrounded = false;
    Win WinState = Win(0);        // 0: no winner animation
    Loose LooseState = Loose(0);  // 0: no loser animation
    bool operator==(const AnimationState&) const = default;
};

class RigAnimation {
public:
    virtual ~RigAnimation() = default;
    virtual AnimationState GetAnimationState() const = 0;
    virtual void ChangeState(const AnimationState& state) = 0;
    virtual void SetGrounded(bool grounded) = 0;
    virtual void SetWin(Win win) = 0;
    virtual void SetLoose(Loose loose) = 0;
    virtual void SetRootMotionState(bool on) = 0;
    // The normalized steering command, fed every frame.
    virtual void SetDirection(float x, float y) = 0;
    virtual void PlayRandomTrick() = 0;
    // Back to the local pose recorded when the controller was created.
    virtual void ResetTransform() = 0;
};

}  // namespace skylane
