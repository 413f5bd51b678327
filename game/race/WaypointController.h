#pragma once
// The whole track's waypoints in flying order, with wrapping index arithmetic.
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace skylane {

class IRaceContext;

// The flyable cross-section around the centre line of a stretch of track: how far the move target
// may stray sideways and up or down from the mover (units, measured in the mover's frame).
struct Corridor {
    float halfWidth = 1e9f;
    float halfHeight = 1e9f;
};

class WaypointController {
public:
    // Stores the world controller and takes the level's waypoint array (every block's waypoints
    // joined in block order, as the world builder collected them).
    void Initialize(IRaceContext* race, std::vector<engine::Transform*> waypoints);

    IRaceContext* Race() const { return _race; }
    int Length() const { return static_cast<int>(_waypoints.size()); }
    void SetWaypoints(std::vector<engine::Transform*> waypoints);
    const std::vector<engine::Transform*>& Waypoints() const { return _waypoints; }

    // World position of the waypoint at index wrapped around the list. An empty track has no
    // positions: the origin is returned.
    engine::Vector3 Position(int index) const;
    // The waypoint transform at the wrapped index (nullptr on an empty track).
    engine::Transform* At(int index) const {
        return _waypoints.empty() ? nullptr : _waypoints[static_cast<size_t>(Repeat(index))];
    }

    // The corridor of the block the waypoint at the wrapped index belongs to; unbounded for a
    // waypoint that is not part of a block.
    Corridor CorridorAt(int index) const {
        return _corridors.empty() ? Corridor{} : _corridors[static_cast<size_t>(Repeat(index))];
    }

    bool Has(int index) const { return InBounds(index); }
    bool HasNext(int index) const { return InBounds(index + 1); }
    int Next(int index) const { return InBounds(index + 1) ? index + 1 : index; }

private:
    int Repeat(int index) const;
    bool InBounds(int index) const { return index >= 0 && index < Length(); }

    void ReadCorridors();

    std::vector<engine::Transform*> _waypoints;
    std::vector<Corridor> _corridors;  // one per waypoint
    IRaceContext* _race = nullptr;
};

}  // namespace skylane
