#pragma once
// Chains a level's blocks end to start from the world origin and gathers their waypoints: the
// track part of building a race, shared by the world builder and the track demo.
#include <vector>

#include "engine/core/Transform.h"
#include "game/level/BlockSetup.h"

namespace skylane {

class Block;
class TrackFactory;

// Each copy of each setup in order; a type without a template is skipped and the pose kept.
std::vector<Block*> BuildTrack(const TrackFactory& factory, const std::vector<BlockSetup>& setups);
// Every block's waypoints in track order.
std::vector<engine::Transform*> CollectWaypoints(const std::vector<Block*>& blocks);

}  // namespace skylane
