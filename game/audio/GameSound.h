#pragma once
// The sound-effect identifiers. Values are stored in content by name; the numbers are fixed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skylane {

enum class GameSound : int32_t {
    None = 0,
    UIShopTabClick = 1,
    UIShopItemClick = 2,
    UIShopItemUse = 3,
    UIShopItemPurchased = 4,
    UIShopItemLocked = 5,
    UIFinishPrecollect = 6,
    UIFinishCollect = 7,
    GameCoinPickup = 8,
    GameBombCountDown = 9,
    GameBombAttach = 10,
    GameChestBreak = 11,
    GameChestIntro = 12,
    GameChestIntroComplete = 13,
    GameChestOpened = 14,
    GameChestKeysEarned = 15,
    GameObstacleBreak = 16,
    GameBombExplosion = 17,
    GameEasyFirework = 18,
    GameFirework = 19,
};

constexpr int GameSoundCount = 20;

// Every value in declaration order.
const std::array<GameSound, GameSoundCount>& AllGameSounds();
// The value's name ("GameCoinPickup"); a number outside the list prints as its integer.
std::string ToString(GameSound s);
// The name without a copy; empty for a value outside the list.
std::string_view NameOf(GameSound s);
std::optional<GameSound> ParseGameSound(std::string_view name);

}  // namespace skylane
