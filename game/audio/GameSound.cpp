/*
 * Maps sound identifiers to their names and back through one table indexed by the enum's number.
 * Both directions depend on the table's order.
 */
#include "game/audio/GameSound.h"

namespace skylane {
namespace {

// Entry i must name the enum value i: Names[8] is "GameCoinPickup", value 8. A new sound needs its
// enum value, its name here and a higher GameSoundCount together.
constexpr std::array<std::string_view, GameSoundCount> Names = {
    "None",
    "UIShopTabClick",
    "UIShopItemClick",
    "UIShopItemUse",
    "UIShopItemPurchased",
    "UIShopItemLocked",
    "UIFinishPrecollect",
    "UIFinishCollect",
    "GameCoinPickup",
    "GameBombCountDown",
    "GameBombAttach",
    "GameChestBreak",
    "GameChestIntro",
    "GameChestIntroComplete",
    "GameChestOpened",
    "GameChestKeysEarned",
    "GameObstacleBreak",
    "GameBombExplosion",
    "GameEasyFirework",
    "GameFirework",
};

}  // namespace

const std::array<GameSound, GameSoundCount>& AllGameSounds() {
    static const std::array<GameSound, GameSoundCount> all = [] {
        std::array<GameSound, GameSoundCount> a{};
        for (int i = 0; i < GameSoundCount; ++i) a[i] = static_cast<GameSound>(i);
        return a;
    }();
    return all;
}

std::string_view NameOf(GameSound s) {
    int v = static_cast<int>(s);
    return v >= 0 && v < GameSoundCount ? Names[v] : std::string_view();
}

std::string ToString(GameSound s) {
    int v = static_cast<int>(s);
    if (v >= 0 && v < GameSoundCount) return std::string(Names[v]);
    return std::to_string(v);
}

// Exact, case-sensitive match. "None" parses to GameSound::None, not to nullopt, and the integers
// ToString prints for unlisted values do not parse back.
std::optional<GameSound> ParseGameSound(std::string_view name) {
    for (int i = 0; i < GameSoundCount; ++i)
        if (Names[i] == name) return static_cast<GameSound>(i);
    return std::nullopt;
}

}  // namespace skylane
