/*
 * Works out a chase velocity from the agent's two targets and stores it; a separate physics call
 * then applies the stored value. Awake needs RiderSystem's moveAgent to be set already, because
 * both targets come from it.
 */
#include "game/race/FollowTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/Easing.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

void FollowTarget::Awake() {
    _transform = transform();
    _rigidbody = GetComponent<Rigidbody>();
    Bind();
}

void FollowTarget::Bind() {
    auto* system = GetComponent<RiderSystem>();
    if (!system || !system->moveAgent) return;
    _agent = system->moveAgent;
    _target = _agent->MoveTarget();
    _orientationTarget = _agent->OrientationTarget();
}

Vector3 FollowTarget::UpdateVelocityRelativelyToDistance(const Vector3& targetPosition) const {
    Vector3 p = _transform->position();
    Vector3 delta = targetPosition - p;
    Vector3 o = _orientationTarget->position() - p;
    Vector3 f = _target->forward();
    float s = _agent->CurrentSpeed();
    float t = Mathf::Clamp01((dumpingDistance - Vec3::Magnitude(delta)) / dumpingDistance);
    float e = Easing::EaseInOutCubic(t);
    // k is 0 within half of dumpingDistance and grows to 0.5 at the full distance: with 6, a gap
    // of 3 gives 0, 4.5 gives 0.4375 and 6 gives 0.5.
    float k = Mathf::Clamp01(0.5f - e);
    // The sign tells lag from lead. At k = 0.5 and a multiplier of 1.6, a lagging body flies at
    // 1.3 times s, while one ahead gets EaseOutExpo(0) = 0 and waits.
    float along = Vec3::Dot(delta, f);
    if (along > 0.f)
        s = s + k * (s * chaseSpeedMultiply - s);
    else if (along < 0.f)
        s = s * Easing::EaseOutExpo(0.5f - k);
    return s * Vec3::Normalize(o);
}

void FollowTarget::RecalculateVelocity() { _velocity = UpdateVelocityRelativelyToDistance(_target->position()); }

void FollowTarget::UpdatePhysics() {
    if (_rigidbody) {
        _rigidbody->SetVelocity(_velocity);
        return;
    }
    // A body without physics (a bare rig in tools and tests) is moved along the same velocity.
    _transform->SetPosition(_transform->position() + _velocity * Time::FixedDeltaTime());
}

}  // namespace skylane
