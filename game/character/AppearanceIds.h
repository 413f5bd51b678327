#pragma once
// Appearance identifiers. Their value names are the ids the profile stores and the shop catalogue
// uses, so the spelling below is part of the saved format.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace skylane {

enum class SkinName {
    StickMan = 0, ActionHero, Business, Doctor, Boxer, Mummy, Sumo, Yeti, Viking, Zombie, Superhero,
    Clown, Hazard, Swimsuit, Skeleton, Wizard, Weightlifter, Ninja, Astronaut, Pirate, Basketball,
    Police, Claus, Prehistoric, Racer, Skater, Skier, Soldier, Pilot, Knight, Judge,
};

enum class JetpackType {
    Standart = 0, Gold, Jet01BlackRed, Jet01Blue, Jet01Pink, Jet02Black, Jet02Green, Jet02Pink,
    Jet02Yellow, Jet03Light, Jet03Green, Jet03Pink, Jet03Red, Jet04Black, Jet04Blue, Jet04Light,
    Jet05BlackRed, Jet05GreenBlue, Jet05YellowBlack, Jet06Quadro, Jet06Banana, Jet06Hotdog,
};

// 0 stands for "no winner animation" in the animation state; it has no name.
enum class Win {
    Win01 = 1, Win02, Win03, Chicken, StandingHipHop, Salsa, HipHop0, SoulSpin, Silly, Macarena,
    Maraschino, Swing, Gangnam, SimpleDance, HipHop2, HipHop1, HipHop,
};

// 0 means none.
enum class Loose { Loose01 = 1, Loose02 = 2 };

// Name of a value; an empty view for a number that has no name.
std::string_view ToString(SkinName v);
std::string_view ToString(JetpackType v);
std::string_view ToString(Win v);
std::string_view ToString(Loose v);

// Exact, case-sensitive name lookup. Numbers and padded names are refused: a stored id is
// always written by name.
std::optional<SkinName> ParseSkinName(std::string_view name);
std::optional<JetpackType> ParseJetpackType(std::string_view name);
std::optional<Win> ParseWin(std::string_view name);
std::optional<Loose> ParseLoose(std::string_view name);

// Every value name in value order.
std::span<const std::string_view> SkinNames();
std::span<const std::string_view> JetpackTypeNames();
std::span<const std::string_view> WinNames();
std::span<const std::string_view> LooseNames();

}  // namespace skylane
