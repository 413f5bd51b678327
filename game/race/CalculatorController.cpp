/*
 * Turns rider positions into distances along the track and those distances into race places.
 * Initialize stores the three controllers, which are not owned here, and has to run before any
 * other instance method because they are used without null checks. Ranking calls the distance
 * calculation for each racer still flying, then sorts the results in buffers kept between calls.
 */
#include "game/race/CalculatorController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/race/RaceContext.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/TrackController.h"
#include "game/race/WaypointController.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

namespace skylane {
using namespace engine;

void CalculatorController::Initialize(IRaceContext* race) {
    Initialize(race->Waypoints(), race->Track(), race->Racers());
}

void CalculatorController::Initialize(WaypointController* waypoints, TrackController* track, RacerController* racers) {
    _waypointController = waypoints;
    _trackController = track;
    _racerController = racers;
    // Room for the largest field, so ranking the racers mid-race never grows the lists.
    constexpr size_t Room = 32;
    _racersDistances.reserve(Room);
    _finishedRacers.reserve(Room);
    _activeRacers.reserve(Room);
    _racersPlaces.reserve(Room);
}

// Projects onto the infinite line, without clamping to the segment: with wp0 at z 0 and wp1 at z
// 10, a body at x 3, z 4 gives z 4, and one at z -2 gives z -2.
Vector3 CalculatorController::CalculateTrackPosition(const Vector3& position, const Vector3& wp0, const Vector3& wp1) {
    Vector3 line = wp1 - wp0;
    float len2 = Vec3::Dot(line, line);
    // Coinciding waypoints define no direction, and the division below would be by zero.
    if (len2 == 0.f) return wp0;
    return wp0 + line * (Vec3::Dot(position - wp0, line) / len2);
}

float CalculatorController::CalculateDistance(int racerId) const {
    if (!_racerController->HasRacer(racerId)) return 0.f;
    RacerPresenter* racer = _racerController->GetRacer(racerId);
    int a = racer->Agent()->Waypoint();
    if (!_trackController->HasWaypoint(a)) return 0.f;
    // summed in waypoint order, so a body level with waypoint a reads the exact polyline length
    const float s = _trackController->DistanceTo(a);
    Vector3 r = racer->System()->Rider()->position();
    // Waypoint 0 has no predecessor, so there is no line to project onto and a - 1 would be an
    // invalid index.
    if (a == 0) return s - Vec3::Distance(_waypointController->Position(0), r);
    Vector3 q = CalculateTrackPosition(r, _waypointController->Position(a - 1), _waypointController->Position(a));
    return s - Vec3::Distance(_waypointController->Position(a), q);
}

// The result is a fraction, not a value out of 100: 250 units of 1000 give 0.25.
float CalculatorController::CalculateDistancePercent(int racerId) const {
    float total = _trackController->GetTotalDistance();
    if (total == 0.f) return 0.f;
    return CalculateDistance(racerId) / total;
}

// The next call clears and refills the returned list, so copy it to keep a ranking.
const std::vector<std::pair<int, int>>& CalculatorController::CalculatePlaces() {
    _racersDistances.clear();
    _finishedRacers.clear();
    _activeRacers.clear();
    _racersPlaces.clear();
    for (RacerPresenter* racer : _racerController->GetAllRacers()) {
        if (racer->Agent()->WaypointsMover()->IsFinish()) {
            _finishedRacers.push_back(racer);
        } else {
            _activeRacers.push_back(racer);
            int id = racer->System()->GetId();
            _racersDistances.emplace_back(id, CalculateDistance(id));
        }
    }
    int finished = (int)_finishedRacers.size();
    std::sort(_racersDistances.begin(), _racersDistances.end(), SortByDistance);
    // Finished racers take up the first places but get no entry: with two finished and flyers at
    // 120, 300 and 80, the places are 4, 3 and 5. Equal distances still get different places, in
    // no guaranteed order.
    int place = finished + 1;
    for (const auto& [id, distance] : _racersDistances) {
        _racersPlaces.emplace_back(id, place);
        ++place;
    }
    return _racersPlaces;
}

}  // namespace skylane
