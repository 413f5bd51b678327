#pragma once
// Looks down the track for obstacles ("Obstacles" layer) with sphere casts and picks a free lane:
// the wanted lane when nothing blocks it, else the nearest free one of a grid of lanes across the
// corridor (x at ±1, ±3, ±5, ±7 and y at ±1, ±3 around the centre line).
#include "engine/math/Mathf.h"

namespace engine {
class Transform;
}

namespace skylane {

struct LaneFinder {
    static constexpr float Reach = 70.f;        // units looked ahead
    static constexpr float ProbeRadius = 1.1f;  // rider radius plus a margin

    // centreLine: the mover (on the track's centre line, facing along it). wanted: the lane offset
    // (x right, y up) the driver would like. Returns the lane to fly; `blocked` tells whether the
    // wanted lane had an obstacle in reach.
    static engine::Vector2 FreeLane(const engine::Transform* centreLine, const engine::Vector2& wanted, bool* blocked);
    static bool IsFree(const engine::Transform* centreLine, const engine::Vector2& lane);
};

}  // namespace skylane
