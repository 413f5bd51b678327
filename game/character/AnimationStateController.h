#pragma once
// Keeps a rig's animation state (flying or standing, winner dance, loser animation), writes it
// into the animator's parameters and re-applies it when the rig is enabled again. Rules: a
// winner or loser animation plays only on a grounded character and setting one clears the other;
// landing or taking off clears both. The steering lean is smoothed into "DirectionX"/"DirectionY":
// X' = X - X * 1.5 dt + x * 2 dt, so a constant command settles at 4/3 of it at a rate of 1.5/s.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "game/character/AnimationState.h"

namespace engine {
class Animator;
}

namespace skylane {

class AnimationStateController : public engine::Component, public RigAnimation {
public:
    void Awake() override;
    void OnEnable() override;
    bool WantsUpdates() const override { return false; }

    AnimationState GetAnimationState() const override { return _animationState; }
    void ChangeState(const AnimationState& state) override;
    void SetGrounded(bool grounded) override;
    void SetWin(Win win) override;
    void SetLoose(Loose loose) override;
    void SetRootMotionState(bool rootMotion) override;
    // The normalized steering command, every frame.
    void SetDirection(float x, float y) override;
    void PlayRandomTrick() override;
    void ResetTransform() override;

    engine::Animator* Animator() const { return _animator; }

private:
    void Initialize();
    void PlayTrick(int trigger);

    engine::Animator* _animator = nullptr;
    int _isGroundedHash = 0, _winHash = 0, _looseHash = 0;
    int _trickSimpleRotation = 0, _trickArmsRotation = 0, _trickFrontFlip = 0, _trickBackFlip = 0;
    int _directionXHash = 0, _directionYHash = 0;
    AnimationState _animationState;
    engine::Transform* _transform = nullptr;
    engine::Vector3 _originalLocalPosition{0.f};
    engine::Quaternion _originalLocalRotation = engine::Quat::Identity();
};

}  // namespace skylane
