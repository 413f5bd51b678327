/*
 * Holds the track's waypoint list and, in step with it, the corridor of the block around each
 * waypoint. Both ways of setting the list reread the corridors, because lookups use one wrapped
 * index for both arrays.
 */
#include "game/race/WaypointController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/race/Block.h"

namespace skylane {

void WaypointController::Initialize(IRaceContext* race, std::vector<engine::Transform*> waypoints) {
    _race = race;
    _waypoints = std::move(waypoints);
    ReadCorridors();
}

void WaypointController::SetWaypoints(std::vector<engine::Transform*> waypoints) {
    _waypoints = std::move(waypoints);
    ReadCorridors();
}

void WaypointController::ReadCorridors() {
    // Starts unbounded, so a waypoint that is null, has no parent or has a parent without a Block
    // keeps the wide default.
    _corridors.assign(_waypoints.size(), Corridor{});
    for (size_t i = 0; i < _waypoints.size(); ++i) {
        engine::Transform* parent = _waypoints[i] ? _waypoints[i]->parent() : nullptr;
        if (const Block* b = parent ? parent->gameObject()->GetComponent<Block>() : nullptr)
            _corridors[i] = b->corridor;
    }
}

int WaypointController::Repeat(int index) const {
    if (_waypoints.empty()) return 0;
    // Floating modulo rounding toward negative infinity: -1 -> Length()-1, Length() -> 0.
    const float length = static_cast<float>(Length());
    const float i = static_cast<float>(index);
    // With 5 waypoints, index -7 gives floor(-1.4) = -2, so r = -7 + 10 = 3; index 12 gives 12 -
    // 10 = 2.
    float r = i - std::floor(i / length) * length;
    int wrapped = static_cast<int>(std::floor(r));
    if (wrapped >= Length()) wrapped = 0;  // guards float rounding at the upper edge
    if (wrapped < 0) wrapped = 0;
    return wrapped;
}

engine::Vector3 WaypointController::Position(int index) const {
    engine::Transform* t = At(index);
    // A null entry in the list also yields the origin.
    return t ? t->position() : engine::Vector3(0.f);
}

}  // namespace skylane
