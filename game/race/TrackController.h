#pragma once
// Table of straight segment lengths between consecutive waypoints; race distances are read
// from it. Entry i is the length of the segment that ends at waypoint i (entry 0 is 0).
#include <unordered_map>
#include <vector>

namespace skylane {

class WaypointController;

class TrackController {
public:
    void Initialize(const WaypointController* waypoints);

    const std::vector<float>& GetDistances() const { return _distances; }
    // Track length from waypoint 0 to waypoint i, the segments summed in waypoint order; 0 for a
    // waypoint the table does not have. Read for every racer every frame: kept, not summed again.
    float DistanceTo(int i) const { return i >= 0 && i < (int)_reached.size() ? _reached[(size_t)i] : 0.f; }
    bool HasWaypoint(int i) const { return i >= 0 && i < (int)_reached.size(); }
    float GetTotalDistance() const { return _totalDistance; }

private:
    void InitDistances(const WaypointController* waypoints);

    std::vector<float> _distances;  // by waypoint: the length of the segment that ends there
    std::vector<float> _reached;  // DistanceTo of every waypoint
    float _totalDistance = 0.f;  // world units
};

}  // namespace skylane
