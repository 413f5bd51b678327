/*
 * Rebuilds the segment lengths, their running sums and the total from the waypoints' current
 * positions, with no segment from the last waypoint back to the first.
 */
#include "game/race/TrackController.h"

#include "game/race/WaypointController.h"

namespace skylane {

void TrackController::Initialize(const WaypointController* waypoints) {
    InitDistances(waypoints);
    _totalDistance = 0.f;
    for (int i = 0; i < static_cast<int>(_distances.size()); ++i) _totalDistance += _distances.at(i);
}

void TrackController::InitDistances(const WaypointController* waypoints) {
    _distances.clear();
    _reached.clear();
    const int n = waypoints ? waypoints->Length() : 0;
    // A lone waypoint leaves both tables empty too, so HasWaypoint(0) is false.
    if (n <= 1) return;
    _distances.assign((size_t)n, 0.f);
    _reached.reserve((size_t)n);
    for (int i = 1; i < n; ++i)
        _distances[i] = engine::Vec3::Distance(waypoints->Position(i - 1), waypoints->Position(i));
    float s = 0.f;
    // Lengths 0, 30, 20 are stored as 0, 30, 50.
    for (int i = 0; i < n; ++i) _reached.push_back(s += _distances.at(i));
}

}  // namespace skylane
