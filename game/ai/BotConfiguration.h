#pragma once
// A bot kind's driving configuration. Minimal for now: the opening pace as a range of multiples of
// the player's maximum speed; the full pace phases come with the bot AI.
#include "game/ai/BotType.h"

namespace skylane {

struct BreakawayConfig {
    float minSpeedMultiplier = 0.8f;
    float maxSpeedMultiplier = 0.95f;
    float minDistance = 0.2f;
    float maxDistance = 0.4f;
};

struct BotConfiguration {
    BotType type = BotType::Simple;
    BreakawayConfig breakaway;
};

}  // namespace skylane
