/*
 * Keeps the index of the waypoint a racer heads for and answers questions about it: direction,
 * look-ahead, corridor and whether to stop. Move advances the index and the queries leave it
 * alone. Initialize must supply the waypoint list before Move or the direction and stop queries
 * are used.
 */
#include "game/race/WaypointsMover.h"

#include "engine/core/GameObject.h"
#include "game/race/Easing.h"
#include "game/race/WaypointController.h"

namespace skylane {
using namespace engine;

void WaypointsMover::Awake() { _transform = transform(); }

void WaypointsMover::Move() {
    if (OnDestination()) IncrementWaypoint();
}

void WaypointsMover::IncrementWaypoint() {
    // Stays on the last waypoint instead of wrapping, which lets OnFinishDestination recognise the
    // end of the track.
    if (_currentWaypoint + 1 < _waypointController->Length()) ++_currentWaypoint;
}

bool WaypointsMover::CheckDestination(const Vector3& position, float radius) const {
    return Vec3::Distance(position, _waypointController->Position(_currentWaypoint)) <= radius;
}

bool WaypointsMover::OnFinishDestination() const {
    return _currentWaypoint + 1 >= _waypointController->Length() &&
           CheckDestination(_transform->position(), FinishRadius);
}

// Finished() latches the stop. Without it the answer follows position, so a racer pushed more than
// FinishRadius from the last waypoint moves again.
bool WaypointsMover::IsStopMoving() const { return _isFinished || OnFinishDestination(); }

Vector3 WaypointsMover::MovementDirection() const {
    return _waypointController->Position(_currentWaypoint) - _transform->position();
}

Vector3 WaypointsMover::DirectionToWaypoint(const Vector3& position, int index) const {
    return Vec3::Normalize(_waypointController->Position(index) - position);
}

Vector3 WaypointsMover::SmoothDirection(int index, const Vector3& direction, const Vector3& pos) const {
    int n = _waypointController->Length();
    if (index < 0 || index >= n || index + 1 >= n) return direction;
    float r = Vec3::Distance(pos, _waypointController->Position(index));
    if (r > faceDistance) return direction;
    Vector3 next = DirectionToWaypoint(pos, index + 1);
    // Nearness drives the blend: with a faceDistance of 35, a distance of 35 feeds 0 to the
    // easing, 17.5 feeds 0.5 and 0 feeds 1.
    float w = Mathf::Clamp01(Easing::EaseOutQuad(1.f - Mathf::Clamp01(r / faceDistance)));
    return direction + (next - direction) * w;
}

Vector3 WaypointsMover::RotatingDirection() const {
    Vector3 pos = _transform->position();
    Vector3 d = DirectionToWaypoint(pos, _currentWaypoint);
    // Each round bends the result of the one before, so close waypoints add up to a smooth curve;
    // one that is out of range or last leaves d unchanged.
    for (int k = 0; k < 4; ++k) d = SmoothDirection(_currentWaypoint + k, d, pos);
    return d;
}

Corridor WaypointsMover::CurrentCorridor() const {
    return _waypointController ? _waypointController->CorridorAt(_currentWaypoint) : Corridor{};
}

}  // namespace skylane
