/*
 * Defines the bot kinds and converts them to and from text. Parsing searches through BotTypeName,
 * so both directions share one set of spellings.
 */
#pragma once
// The bot kinds; the numbers are stored in the level content.
#include <optional>
#include <string_view>

namespace skylane {

enum class BotType {
    Simple = 0,
    SlowSimpleBot = 1,
    MiddleSimpleBot = 2,
    LeaderChallengerBot = 3,
    LeaderSimpleBot = 4,
    SlowChallengerBot = 5,
};

// Must match the enumerators, numbered from 0 without gaps; a kind beyond this count would not be
// found by ParseBotType.
inline constexpr int BotTypeCount = 6;

inline std::string_view BotTypeName(BotType t) {
    switch (t) {
        case BotType::Simple: return "Simple";
        case BotType::SlowSimpleBot: return "SlowSimpleBot";
        case BotType::MiddleSimpleBot: return "MiddleSimpleBot";
        case BotType::LeaderChallengerBot: return "LeaderChallengerBot";
        case BotType::LeaderSimpleBot: return "LeaderSimpleBot";
        case BotType::SlowChallengerBot: return "SlowChallengerBot";
    }
    return "";
}

// The match is exact, including case: "simple" gives nullopt.
inline std::optional<BotType> ParseBotType(std::string_view name) {
    for (int i = 0; i < BotTypeCount; ++i)
        if (BotTypeName((BotType)i) == name) return (BotType)i;
    return std::nullopt;
}

}  // namespace skylane
