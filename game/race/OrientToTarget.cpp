/*
 * Blends the visual root toward the mover's rotation combined with a pitch and bank that follow
 * the orientation target. RiderSystem's moveAgent must be set before Awake, which takes both
 * references from it.
 */
#include "game/race/OrientToTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

void OrientToTarget::Awake() {
    _transform = transform();
    Bind();
}

void OrientToTarget::Bind() {
    auto* system = GetComponent<RiderSystem>();
    if (!system || !system->moveAgent) return;
    _waypointsAgent = system->moveAgent;
    _orientationTarget = _waypointsAgent->OrientationTarget();
}

Quaternion OrientToTarget::LookRotation() const { return _waypointsAgent->transform()->rotation(); }

Quaternion OrientToTarget::SideRotation(const Quaternion& look) const {
    Vector3 toTarget = Vec3::Normalize(_orientationTarget->position() - _transform->position());
    Quaternion q = Quat::Mul(Quat::LookRotation(toTarget, Vec3::up), Quat::Inverse(look));
    Vector3 e = Quat::ToEuler(q);
    // Angles become signed, so 350° counts as -10° and is not clamped as a large turn.
    float x = AngleDifference(e.x), y = AngleDifference(e.y);
    // x = 10 gives 20 + 60 = 80°, and x = -10 gives 40°.
    float pitch = Mathf::Clamp(2.f * x, -45.f, 20.f) + 60.f;
    float roll = Mathf::Clamp(-y, -30.f, 30.f);
    return Quat::Euler(pitch, 0.f, roll);
}

void OrientToTarget::UpdateOrientation() {
    Quaternion look = LookRotation();
    Quaternion goal = Quat::Mul(look, SideRotation(look));
    // At 60 frames a second t is about 0.13; a frame of 0.125 s or longer reaches the goal at
    // once.
    float t = Mathf::Clamp01(rotatingSpeed * Time::DeltaTime());
    orientationRoot->SetRotation(Quat::Lerp(orientationRoot->rotation(), goal, t));
}

}  // namespace skylane
