#pragma once
// A track block: the joints where it meets its neighbours and its waypoints in flying order.
// A composite block (multiblock) holds sub-blocks chained end to start; its begin, end and
// waypoints come from them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/race/BlockType.h"
#include "game/race/WaypointController.h"

namespace skylane {

class Block : public engine::Component {
public:
    BlockType type = BlockType::BlockStraight;
    engine::Transform* beginPosition = nullptr;
    engine::Transform* endPosition = nullptr;
    std::vector<engine::Transform*> waypoints;
    std::vector<Block*> blocks;
    // Where riders may fly along this block (tunnels and walls narrow it); plain blocks only.
    Corridor corridor{10.f, 5.5f};

    // Begin of the first plain block found by descending into first sub-blocks.
    engine::Transform* GetBegin() const;
    // End of the last plain block found by descending into last sub-blocks.
    engine::Transform* GetEnd() const;
    // Own waypoints for a plain block; the sub-blocks' waypoints in order (recursively) otherwise.
    std::vector<engine::Transform*> GetWaypoints() const;
    // Appends to out without building intermediate arrays.
    void AppendWaypoints(std::vector<engine::Transform*>& out) const;

    BlockType GetBlockType() const { return type; }
    const std::vector<Block*>& Blocks() const { return blocks; }

    bool WantsUpdates() const override { return false; }
};

}  // namespace skylane
