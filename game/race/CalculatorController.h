#pragma once
// Race distances and places. A racer's distance is the polyline length up to its target waypoint
// minus how far its rider body still is from that waypoint, measured on the line through the
// previous and the target waypoint (before waypoint 0: minus the straight distance to it).
// Places rank the racers still flying behind the finished ones, greatest distance first.
#include <map>
#include <utility>
#include <vector>

#include "engine/math/Mathf.h"

namespace skylane {

class IRaceContext;
class WaypointController;
class TrackController;
class RacerController;
class RacerPresenter;

class CalculatorController {
public:
    void Initialize(IRaceContext* race);
    void Initialize(WaypointController* waypoints, TrackController* track, RacerController* racers);

    float CalculateDistance(int racerId) const;
    float CalculateDistancePercent(int racerId) const;
    // (racer id, place) for the racers still flying, leader first; the buffer is reused between calls.
    const std::vector<std::pair<int, int>>& CalculatePlaces();

    static engine::Vector3 CalculateTrackPosition(const engine::Vector3& position, const engine::Vector3& wp0,
                                                  const engine::Vector3& wp1);
    static bool SortByDistance(const std::pair<int, float>& a, const std::pair<int, float>& b) {
        return a.second > b.second;
    }

private:
    WaypointController* _waypointController = nullptr;
    TrackController* _trackController = nullptr;
    RacerController* _racerController = nullptr;
    std::vector<std::pair<int, float>> _racersDistances;
    std::vector<RacerPresenter*> _finishedRacers;
    std::vector<RacerPresenter*> _activeRacers;
    std::vector<std::pair<int, int>> _racersPlaces;
};

}  // namespace skylane
