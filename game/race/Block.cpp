/*
 * Resolves a block's joints and waypoints through nested sub-blocks: a joint is found by following
 * the first or last sub-block down, the waypoints by a depth-first walk that appends to one shared
 * vector.
 */
#include "game/race/Block.h"

namespace skylane {

engine::Transform* Block::GetBegin() const {
    // A null first sub-block ends the descent, and the block reached supplies its own
    // beginPosition.
    const Block* b = this;
    while (!b->blocks.empty() && b->blocks.front()) b = b->blocks.front();
    return b->beginPosition;
}

engine::Transform* Block::GetEnd() const {
    const Block* b = this;
    while (!b->blocks.empty() && b->blocks.back()) b = b->blocks.back();
    return b->endPosition;
}

std::vector<engine::Transform*> Block::GetWaypoints() const {
    if (blocks.empty()) return waypoints;
    std::vector<engine::Transform*> out;
    AppendWaypoints(out);
    return out;
}

void Block::AppendWaypoints(std::vector<engine::Transform*>& out) const {
    if (blocks.empty()) {
        out.insert(out.end(), waypoints.begin(), waypoints.end());
        return;
    }
    for (const Block* b : blocks)
        if (b) b->AppendWaypoints(out);
}

}  // namespace skylane
