/*
 * Converts appearance values to names and back through four constant tables. A name's place in its
 * table gives its value: the index itself for skins and jetpacks, the index plus one for winner
 * and loser animations, where 0 means none. NameAt and IndexOf do the range check and the search,
 * and the typed functions add or remove that offset. The tables are tied to the enums only by
 * position, so a new value must go at the same place in both.
 */
#include "game/character/AppearanceIds.h"

#include <array>

namespace skylane {
namespace {

// Same order as SkinName. A list shorter than 31 would still compile and leave empty names at the
// end, which an empty string would then match in ParseSkinName.
constexpr std::array<std::string_view, 31> kSkins = {
    "StickMan", "ActionHero", "Business", "Doctor", "Boxer", "Mummy", "Sumo", "Yeti", "Viking",
    "Zombie", "Superhero", "Clown", "Hazard", "Swimsuit", "Skeleton", "Wizard", "Weightlifter",
    "Ninja", "Astronaut", "Pirate", "Basketball", "Police", "Claus", "Prehistoric", "Racer",
    "Skater", "Skier", "Soldier", "Pilot", "Knight", "Judge",
};
constexpr std::array<std::string_view, 22> kJetpacks = {
    "Standart", "Gold", "Jet01BlackRed", "Jet01Blue", "Jet01Pink", "Jet02Black", "Jet02Green",
    "Jet02Pink", "Jet02Yellow", "Jet03Light", "Jet03Green", "Jet03Pink", "Jet03Red", "Jet04Black",
    "Jet04Blue", "Jet04Light", "Jet05BlackRed", "Jet05GreenBlue", "Jet05YellowBlack", "Jet06Quadro",
    "Jet06Banana", "Jet06Hotdog",
};
// Index 0 is value 1.
constexpr std::array<std::string_view, 17> kWins = {
    "Win01", "Win02", "Win03", "Chicken", "StandingHipHop", "Salsa", "HipHop0", "SoulSpin", "Silly",
    "Macarena", "Maraschino", "Swing", "Gangnam", "SimpleDance", "HipHop2", "HipHop1", "HipHop",
};
constexpr std::array<std::string_view, 2> kLooses = {"Loose01", "Loose02"};

template <size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int index) {
    // Win 0 arrives here as -1 and so gets an empty name.
    return index >= 0 && index < (int)N ? names[index] : std::string_view{};
}

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return (int)i;
    return -1;
}

}  // namespace

std::string_view ToString(SkinName v) { return NameAt(kSkins, (int)v); }
std::string_view ToString(JetpackType v) { return NameAt(kJetpacks, (int)v); }
std::string_view ToString(Win v) { return NameAt(kWins, (int)v - 1); }
std::string_view ToString(Loose v) { return NameAt(kLooses, (int)v - 1); }

std::optional<SkinName> ParseSkinName(std::string_view name) {
    int i = IndexOf(kSkins, name);
    return i < 0 ? std::nullopt : std::optional<SkinName>((SkinName)i);
}
std::optional<JetpackType> ParseJetpackType(std::string_view name) {
    int i = IndexOf(kJetpacks, name);
    return i < 0 ? std::nullopt : std::optional<JetpackType>((JetpackType)i);
}
std::optional<Win> ParseWin(std::string_view name) {
    int i = IndexOf(kWins, name);
    // "Salsa" is at index 5 and becomes value 6.
    return i < 0 ? std::nullopt : std::optional<Win>((Win)(i + 1));
}
std::optional<Loose> ParseLoose(std::string_view name) {
    int i = IndexOf(kLooses, name);
    return i < 0 ? std::nullopt : std::optional<Loose>((Loose)(i + 1));
}

// The spans view static tables, so they stay valid for the whole run.
std::span<const std::string_view> SkinNames() { return kSkins; }
std::span<const std::string_view> JetpackTypeNames() { return kJetpacks; }
std::span<const std::string_view> WinNames() { return kWins; }
std::span<const std::string_view> LooseNames() { return kLooses; }

}  // namespace skylane
