#pragma once
// Table of straight segment lengths between consecutive waypoints; race distances are read
// from it. Entry i is the length of the segment that ends at waypoint i (entry 0 is 0).
#include <unordered_map>

namespace skylane {

class WaypointController;

class TrackController {
public:
    void Initialize(const WaypointController* waypoints);

    const std::unordered_map<int, float>& GetDistances() const { return _distances; }
    float GetTotalDistance() const { return _totalDistance; }

private:
    void InitDistances(const WaypointController* waypoints);

    std::unordered_map<int, float> _distances;
    float _totalDistance = 0.f;  // world units
};

}  // namespace skylane
