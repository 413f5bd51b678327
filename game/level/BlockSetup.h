#pragma once
#include <cstdint>

#include "game/ai/BotType.h"
#include "game/race/BlockType.h"

namespace skylane {

// One run of identical consecutive blocks in a level's track.
struct BlockSetup {
    BlockType type = BlockType::BlockStraight;
    int32_t count = 1;
};

// How many bots of one kind race in a level.
struct EnemySetup {
    BotType type = BotType::Simple;
    int32_t count = 1;
};

}  // namespace skylane
