#pragma once
// Makes the content markers of a built block live: pickups get their model, trigger and
// Collectible; coin rows get a CoinsGenerator; obstacles get their ObstacleAttribute (and an
// ObstacleAnimation when they move); trick rings get their trigger, TrickAttribute and the places
// a TrickRing picks from; the winners' platform gets its PlatformAttribute; and the extra rows
// and road units the tuning adds to a block type are laid. Runs as the block is built, so
// everything wakes with the block.
#include "engine/core/Component.h"
#include "game/race/BlockType.h"

namespace skylane {

struct PickupTuning;

class PickupContent : public engine::Component {
public:
    const PickupTuning* tuning = nullptr;  // the shared tuning when left empty

    bool WantsUpdates() const override { return false; }
    void MakeLive(engine::GameObject* block, BlockType type) const;

    // The same for any block tree (tests, tools).
    static void MakeLive(engine::GameObject* block, BlockType type, const PickupTuning& tuning);
};

}  // namespace skylane
