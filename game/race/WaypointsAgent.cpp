/*
 * Advances a racer by one step per call to Move: first the speed, then the mover's position and
 * heading, then the sideways place of the move target. The waypoint mover says where to go and
 * when to stop, and the jet control supplies steering and whether to accelerate. The order
 * matters, as the side step measures from the position and axes that the forward step has just
 * set. The component takes no updates of its own, so Move has to be called from outside.
 */
#include "game/race/WaypointsAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/progression/PlayerController.h"
#include "game/race/JetControl.h"
#include "game/race/WaypointController.h"
#include "game/race/WaypointsMover.h"

namespace skylane {
using namespace engine;

void WaypointsAgent::Awake() {
    _mover = GetComponent<skylane::WaypointsMover>();
    _jetControl = GetComponent<skylane::JetControl>();
    _transform = transform();
    // Copied once here, so playerRacer must be set before Awake; a later change to it has no
    // effect.
    _isPlayer = playerRacer;
}

int WaypointsAgent::Waypoint() const { return _mover->GetWaypoint(); }

Vector3 WaypointsAgent::CurrentDirection() const { return _mover->MovementDirection(); }

float WaypointsAgent::BoostSpeed() const { return _playerController ? _playerController->GetBoostSpeed() : 1.f; }
float WaypointsAgent::BoostAcceleration() const {
    return _playerController ? _playerController->GetBoostAcceleration() : 1.f;
}
float WaypointsAgent::SuperSpeedMultiplier() const {
    return _riderPlayer ? _riderPlayer->GetSuperSpeedMultiplier() : 1.f;
}
void WaypointsAgent::ReportSpeedPercent(float percent) {
    if (_playerController) _playerController->SetSpeedPercent(percent);
}

void WaypointsAgent::Move() {
    if (_mover->IsStopMoving()) {
        // A stopped racer holds its place while its speed runs down to 0.
        _speed = CalculateAcceleration(_speed, -deceleration, maxSpeed);
        return;
    }
    _speed = CalculateUpdatedSpeed(_speed, maxSpeed, acceleration, deceleration, _jetControl->IsAccelerated());
    MovementForward();
    MovementSide();
}

float WaypointsAgent::CalculateUpdatedSpeed(float speed, float max, float accel, float decel, bool accelerated) {
    return CalculateAcceleration(speed, accelerated ? accel : -decel, max);
}

float WaypointsAgent::GetPlayerMaxSpeed(float max, float superSpeed) const { return BoostSpeed() * max * superSpeed; }

float WaypointsAgent::CalculateAcceleration(float s, float a, float max) {
    if (_isPlayer) {
        float m = SuperSpeedMultiplier();
        // With no boosts and a maxSpeed of 70, boosted is 70. The cap below is then 35 at a
        // steering bonus of 0 and 70 at the full 0.5, while the reported percent is measured
        // against the whole 70.
        float boosted = GetPlayerMaxSpeed(max, m);
        s = m * s;
        ReportSpeedPercent(boosted != 0.f ? s / boosted : 0.f);
        a = BoostAcceleration() * a;
        max = boosted * GetSpeedMulty();
    }
    return Mathf::Clamp(s + a * Time::DeltaTime(), 0.f, max);
}

void WaypointsAgent::MovementForward() {
    float dt = Time::DeltaTime();
    Vector3 v = _mover->MovementDirection();
    Vector3 f = _mover->RotatingDirection();
    _transform->SetPosition(_transform->position() + Vec3::Normalize(v) * _speed * dt);
    // A zero look-ahead vector gives no heading, so the old rotation stays. The slerp share is
    // clamped to 1 so that a long frame can't turn past the goal.
    if (Vec3::SqrMagnitude(f) > 0.f) {
        Quaternion look = Quat::LookRotation(f, Vec3::up);
        _transform->SetRotation(Quat::Slerp(_transform->rotation(), look, Mathf::Clamp01(angularSpeed * dt)));
    }
}

void WaypointsAgent::MovementSide() {
    float dt = Time::DeltaTime();
    Vector3 c = _jetControl->GetDirection();
    if (_isPlayer) {
        float len = Vec3::Magnitude(c);
        // Climbing straight up earns no bonus, but a climb with some sideways steering does. At
        // these rates the bonus fills in one second and drains in ten.
        bool steering = (c.x != 0.f || c.y < 0.f) && len > 0.3f;
        float rate = steering ? PlayerDirectionToSpeedAcceleration : -PlayerDirectionToSpeedDeceleration;
        _maxSpeedMulty = Mathf::Clamp(_maxSpeedMulty + rate * dt, 0.f, 0.5f);
    }
    Vector3 s = c.y * _transform->up() + c.x * _transform->right();
    // k is the longest side step for this frame: 25 units/s over 0.02 s gives 0.5. _sideVelocity
    // is added to the target as it is, so it is a step per call and not a speed per second.
    float k = sideMaxSpeed * dt;
    _sideVelocity += (s * k - _sideVelocity) * Mathf::Clamp01(dt);
    _sideVelocity -= _sideVelocity * (sideDeceleration * dt);
    Vector3 target = playerTarget->position();
    Vector3 moved = Vec3::MoveTowards(target, target + _sideVelocity, k);
    Vector3 pos = _transform->position();
    // The offset stays inside the track's corridor, so no rider strays beside the finish or
    // through a tunnel's wall; pushing against the edge loses the outward side speed.
    Vector3 offset = Vec3::ProjectOnPlane(moved - pos, _transform->forward());
    const Corridor corridor = _mover->CurrentCorridor();
    const Vector3 right = _transform->right(), up = _transform->up();
    float x = Vec3::Dot(offset, right), y = Vec3::Dot(offset, up);
    const float cx = Mathf::Clamp(x, -corridor.halfWidth, corridor.halfWidth);
    const float cy = Mathf::Clamp(y, -corridor.halfHeight, corridor.halfHeight);
    if (cx != x || cy != y) {
        float vx = Vec3::Dot(_sideVelocity, right), vy = Vec3::Dot(_sideVelocity, up);
        // Only the outward part is dropped. With a half width of 10 and x = 12, the offset becomes
        // 10 and a positive vx becomes 0, while a negative vx survives and steers back in.
        if (cx != x && vx * x > 0.f) vx = 0.f;
        if (cy != y && vy * y > 0.f) vy = 0.f;
        _sideVelocity = right * vx + up * vy;
        offset = right * cx + up * cy;
    }
    // The projection removed the part along the track, so the target lands level with the mover
    // however far that has just advanced.
    playerTarget->SetPosition(pos + offset);
}

}  // namespace skylane
