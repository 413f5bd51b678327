/*
 * Turns a wanted point into a sideways steering direction on each Update: the offset to that point
 * is flattened across the target transform's forward axis, then becomes a unit vector, or zero
 * inside a dead zone. OnEnter has to run first, since it fetches the transforms and sensor that
 * Update reads. Without an obstacle, reaching zero starts a random rest, and its end draws a new
 * point.
 */
#include "game/ai/AISkillState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/ai/AIInput.h"
#include "game/ai/ObstacleAvoidance.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

AISkillState::AISkillState(float minSilenceDuration, float maxSilenceDuration)
    : _minSilenceDuration(minSilenceDuration), _maxSilenceDuration(maxSilenceDuration) {}

void AISkillState::OnEnter(AIInput& input) {
    _avoidance = input.ObstacleAvoidance();
    _targetTransform = input.WaypointsAgent()->MoveTarget();
    _moveTransform = input.WaypointsAgent()->transform();
    PickTarget();
}

void AISkillState::OnExit(AIInput&) {}

void AISkillState::PickTarget() {
    // Scaling the unit disc gives an ellipse: u = (0.5, -0.5) becomes 4 sideways and -3 vertical.
    Vector2 u = Random::InsideUnitCircle();
    _currentTarget = {u.x * MaxWidth, u.y * MaxHeight, 0.f};
}

Vector3 AISkillState::TargetPoint() const {
    return _moveTransform->position() + _moveTransform->forward() * TargetAhead +
           _moveTransform->up() * _currentTarget.y + _moveTransform->right() * _currentTarget.x;
}

std::shared_ptr<IAIState> AISkillState::Update(AIInput& input) {
    if (!_targetTransform || !_moveTransform) return Self();
    // A switched-off sensor gives no advice.
    AvoidanceInfo advice = _avoidance && _avoidance->enabled() ? _avoidance->GetAvoidance() : AvoidanceInfo{};
    _avoiding = advice.Avoid;
    const Vector3 from = _targetTransform->position();
    const Vector3 forward = _targetTransform->forward();
    Vector3 wanted;
    float deadZone;
    if (advice.Avoid) {
        // The push along forward drops out in the projection below, so only the point's offset
        // across the track steers.
        wanted = (forward * AvoidAhead + advice.Position) - from;
        deadZone = AvoidDeadZone;
    } else {
        wanted = TargetPoint() - from;
        deadZone = TargetDeadZone;
    }
    Vector3 across = Vec3::ProjectOnPlane(wanted, forward);
    Vector3 direction = Vec3::Magnitude(across) > deadZone ? Vec3::Normalize(across) : Vector3(0.f);
    input.SetDirection(direction);
    // Avoiding freezes the rest timer and keeps the random target for later.
    if (advice.Avoid) return Self();

    if (direction == Vector3(0.f) && !_onTarget) {
        _onTarget = true;
        _silenceTargetDuration = Random::Range(_minSilenceDuration, _maxSilenceDuration);
        _silenceDuration = 0.f;
    }
    if (_onTarget) {
        // One frame's time per tick of this bot, not the time between its ticks.
        if (_silenceDuration < _silenceTargetDuration) {
            _silenceDuration += Time::DeltaTime();
        } else {
            // The direction is already set, so the new point steers from the next tick.
            _onTarget = false;
            PickTarget();
        }
    }
    return Self();
}

}  // namespace skylane
