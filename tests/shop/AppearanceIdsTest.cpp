/*
 * Checks that the appearance enums and their name tables agree in both directions, and that
 * parsing accepts exact names only. A failed parse gives an empty optional.
 */
#include <gtest/gtest.h>

#include "game/character/AppearanceIds.h"

using namespace skylane;

TEST(AppearanceIds, NamesAndValuesRoundTrip) {
    EXPECT_EQ(SkinNames().size(), 31u);
    EXPECT_EQ(JetpackTypeNames().size(), 22u);
    EXPECT_EQ(WinNames().size(), 17u);
    for (size_t i = 0; i < SkinNames().size(); ++i) EXPECT_EQ(ToString(*ParseSkinName(SkinNames()[i])), SkinNames()[i]);
    for (size_t i = 0; i < JetpackTypeNames().size(); ++i)
        EXPECT_EQ((size_t)*ParseJetpackType(JetpackTypeNames()[i]), i);
    // Winner animations start at 1, so entry 0 has value 1 and the 17th name, HipHop, has 17.
    // Jetpacks start at 0, so their 22nd name has 21.
    for (size_t i = 0; i < WinNames().size(); ++i) EXPECT_EQ((size_t)*ParseWin(WinNames()[i]), i + 1);
    const std::pair<SkinName, const char*> skins[] = {
        {SkinName::StickMan, "StickMan"}, {SkinName::Superhero, "Superhero"}, {SkinName::Judge, "Judge"}};
    for (auto [v, n] : skins) EXPECT_EQ(ToString(v), n);
    EXPECT_EQ((int)JetpackType::Jet06Hotdog, 21);
    EXPECT_EQ(ToString(JetpackType::Standart), "Standart");
    EXPECT_EQ((int)Win::HipHop, 17);
    EXPECT_EQ(ToString(Win::Win01), "Win01");
    EXPECT_EQ(ToString((Win)0), "") << "0 is no winner animation";
    EXPECT_EQ(ToString(Loose::Loose02), "Loose02");
}

TEST(AppearanceIds, ParsingIsExact) {
    // Case, surrounding spaces, numbers and comma-separated lists all count as wrong names.
    for (const char* bad : {"", "stickman", " StickMan", "StickMan ", "0", "3", "StickMan,Ninja"})
        EXPECT_FALSE(ParseSkinName(bad)) << '"' << bad << '"';
    // The stored spelling is "Standart", so the usual spelling must be refused.
    EXPECT_FALSE(ParseJetpackType("Standard"));
    EXPECT_FALSE(ParseWin("Win00"));
    EXPECT_FALSE(ParseLoose("Loose03"));
    EXPECT_EQ(*ParseLoose("Loose01"), Loose::Loose01);
}
