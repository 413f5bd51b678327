/*
 * Lays blocks one after another by carrying a running pose: each new block is placed at the end
 * transform of the one before. Waypoints are then gathered from the finished list in the same
 * order.
 */
#include "game/level/TrackBuilder.h"

#include "game/level/TrackFactory.h"
#include "game/race/Block.h"

namespace skylane {

std::vector<Block*> BuildTrack(const TrackFactory& factory, const std::vector<BlockSetup>& setups) {
    std::vector<Block*> out;
    engine::Vector3 position(0.f);
    engine::Quaternion rotation = engine::Quat::Identity();
    for (const BlockSetup& s : setups) {
        for (int i = 0; i < s.count; ++i) {
            Block* b = factory.Create(s.type, position, rotation);
            // With no block there is no end to read, so the next one joins the last block placed.
            if (!b) continue;
            out.push_back(b);
            engine::Transform* end = b->GetEnd();
            position = end->position();
            rotation = end->rotation();
        }
    }
    return out;
}

std::vector<engine::Transform*> CollectWaypoints(const std::vector<Block*>& blocks) {
    std::vector<engine::Transform*> out;
    for (const Block* b : blocks) b->AppendWaypoints(out);
    return out;
}

}  // namespace skylane
