#pragma once
// Kinds of bots: key of a bot driving configuration and of a level's enemy entries.
namespace skylane {

enum class BotType : int {
    Simple = 0,
    SlowSimpleBot = 1,
    MiddleSimpleBot = 2,
    LeaderChallengerBot = 3,
    LeaderSimpleBot = 4,
    SlowChallengerBot = 5,
};

}  // namespace skylane
