/*
 * Keeps a copy of the rig's animation state and mirrors it into animator parameters. Awake takes
 * the starting values from the animator, the setters build a new state and pass it to ChangeState,
 * and OnEnable writes the copy back. ChangeState is the one place that writes the grounded, winner
 * and loser parameters. Steering and tricks go straight to the animator and are not part of the
 * state.
 */
#include "game/character/AnimationStateController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace skylane {
using namespace engine;

void AnimationStateController::Initialize() {
    _transform = transform();
    _animator = GetComponent<engine::Animator>();
    _isGroundedHash = Animator::StringToHash("Grounded");
    _winHash = Animator::StringToHash("Win");
    _looseHash = Animator::StringToHash("Loose");
    _trickSimpleRotation = Animator::StringToHash("TrickRotationSimpleY");
    _trickArmsRotation = Animator::StringToHash("TrickRotationArmsAround");
    _trickFrontFlip = Animator::StringToHash("TrickFrontFlip");
    _trickBackFlip = Animator::StringToHash("TrickBackFlip");
    _directionXHash = Animator::StringToHash("DirectionX");
    _directionYHash = Animator::StringToHash("DirectionY");
}

// Records the rest pose for ResetTransform and takes the animator's own values as the state, so
// that OnEnable does not overwrite them with this class's defaults.
void AnimationStateController::Awake() {
    if (!_animator) Initialize();
    _originalLocalPosition = _transform->localPosition();
    _originalLocalRotation = _transform->localRotation();
    if (_animator) {
        _animationState.IsGrounded = _animator->GetBool(_isGroundedHash);
        _animationState.WinState = static_cast<Win>(_animator->GetInteger(_winHash));
        _animationState.LooseState = static_cast<Loose>(_animator->GetInteger(_looseHash));
    }
}

void AnimationStateController::OnEnable() { ChangeState(_animationState); }

void AnimationStateController::ChangeState(const AnimationState& state) {
    // May be called before Awake, so the animator is looked up on demand.
    if (!_animator) Initialize();
    if (_animator) {
        _animator->SetBool(_isGroundedHash, state.IsGrounded);
        _animator->SetInteger(_winHash, static_cast<int>(state.WinState));
        _animator->SetInteger(_looseHash, static_cast<int>(state.LooseState));
    }
    // Kept even without an animator, so GetAnimationState still returns what was set.
    _animationState = state;
}

void AnimationStateController::SetGrounded(bool grounded) {
    // Repeating the current value returns early; otherwise a repeated call would cancel a running
    // winner or loser animation.
    if (grounded == _animationState.IsGrounded) return;
    ChangeState({grounded, Win{}, Loose{}});
}

void AnimationStateController::SetWin(Win win) {
    if (win == _animationState.WinState || !_animationState.IsGrounded) return;
    ChangeState({true, win, Loose{}});
}

void AnimationStateController::SetLoose(Loose loose) {
    if (loose == _animationState.LooseState || !_animationState.IsGrounded) return;
    ChangeState({true, Win{}, loose});
}

void AnimationStateController::SetRootMotionState(bool rootMotion) {
    if (_animator) _animator->applyRootMotion = rootMotion;
}

void AnimationStateController::SetDirection(float x, float y) {
    if (!_animator) return;
    const float dt = Time::DeltaTime();
    const float X = _animator->GetFloat(_directionXHash);
    const float Y = _animator->GetFloat(_directionYHash);
    // With dt 0.02 and x held at 1, X goes 0, 0.04, 0.0788.
    _animator->SetFloat(_directionXHash, X - X * (1.5f * dt) + x * (2.f * dt));
    _animator->SetFloat(_directionYHash, Y - Y * (1.5f * dt) + y * (2.f * dt));
}

void AnimationStateController::PlayRandomTrick() {
    const int tricks[4] = {_trickSimpleRotation, _trickArmsRotation, _trickFrontFlip, _trickBackFlip};
    // The upper bound is excluded, so the index is 0 to 3.
    PlayTrick(tricks[Random::Range(0, 4)]);
}

void AnimationStateController::PlayTrick(int trigger) {
    if (_animator) _animator->SetTrigger(trigger);
}

// Needs Awake first, which records the pose.
void AnimationStateController::ResetTransform() {
    _transform->SetLocalPosition(_originalLocalPosition);
    _transform->SetLocalRotation(_originalLocalRotation);
}

}  // namespace skylane
