/*
 * Checks how a stored level number is turned into a catalogue record, a displayed level and a
 * sublevel. Catalogues are built in memory with records named L0, L1 and so on plus one named
 * Bonus, so a name shows which record was chosen. GetLevel hands out a reference to the record
 * itself after writing the level numbers into it, so a later call can change what an earlier
 * caller sees.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/level/LevelData.h"

using namespace skylane;

namespace {

LevelData Catalogue(int regular, int interval) {
    LevelData d;
    d.bonusLevelInterval = interval;
    for (int i = 0; i < regular; ++i) {
        LevelSetup s;
        s.name = fmt::format("L{}", i);
        d.levels.push_back(s);
    }
    d.bonusLevel.name = "Bonus";
    d.bonusLevel.type = LevelType::Bonus;
    return d;
}

TEST(LevelSelection, TableWithIntervalFourAndTenLevels) {
    LevelData d = Catalogue(10, 4);
    struct Case {
        int stored;
        const char* record;
        int level, sublevel;
    };
    // With interval 4, slots 3, 7, 11 and 15 are bonus slots and keep the stored number as level.
    // Others subtract the bonus slots passed: 13 - 13 / 4 = 10, record 10 % 10 = 0, sublevel 13 %
    // 4 = 1.
    const Case cases[] = {
        {0, "L0", 0, 0}, {1, "L1", 1, 1}, {2, "L2", 2, 2}, {3, "Bonus", 3, 3}, {4, "L3", 3, 0},
        {7, "Bonus", 7, 3}, {8, "L6", 6, 0}, {11, "Bonus", 11, 3}, {12, "L9", 9, 0},
        {13, "L0", 10, 1},  // the catalogue wraps while the level keeps counting
        {14, "L1", 11, 2}, {15, "Bonus", 15, 3}, {16, "L2", 12, 0},
    };
    for (const Case& c : cases) {
        LevelSetup& s = d.GetLevel(c.stored);
        EXPECT_EQ(s.name, c.record) << "stored " << c.stored;
        EXPECT_EQ(s.GetLevel(), c.level) << "stored " << c.stored;
        EXPECT_EQ(s.GetSubLevel(), c.sublevel) << "stored " << c.stored;
        EXPECT_EQ(d.IsBonusLevel(c.stored), std::string(c.record) == "Bonus") << "stored " << c.stored;
        // A bonus slot shows its stored number, which is not its actual level, so the comparison
        // is left out.
        if (std::string(c.record) != "Bonus") {
            EXPECT_EQ(d.GetActualLevel(c.stored), c.level);
        }
    }
}

TEST(LevelSelection, IntervalOneMakesEverySlotBonus) {
    LevelData d = Catalogue(3, 1);
    for (int n : {0, 1, 2, 5, 100}) {
        LevelSetup& s = d.GetLevel(n);
        EXPECT_EQ(&s, &d.bonusLevel) << n;
        EXPECT_EQ(s.GetLevel(), n);
        EXPECT_EQ(s.GetSubLevel(), 0);
        EXPECT_TRUE(d.IsBonusLevel(n));
        // n - n / 1 is 0 for each n, as no regular slot has been passed.
        EXPECT_EQ(d.GetActualLevel(n), 0);
    }
}

TEST(LevelSelection, RecordIsHandedOutItselfAndKeepsTheLaterValues) {
    LevelData d = Catalogue(2, 4);
    LevelSetup& a = d.GetLevel(0);   // actual 0 -> index 0
    // 5 - 5 / 4 = 4 and 4 % 2 = 0, so this call overwrites the numbers seen through a.
    LevelSetup& b = d.GetLevel(5);   // actual 4 -> index 0 again
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(&a, &d.levels[0]);
    EXPECT_EQ(a.GetLevel(), 4);
    EXPECT_EQ(a.GetSubLevel(), 1);
}

TEST(LevelSelection, BonusIsDecidedByTheRecordType) {
    LevelData d = Catalogue(3, 4);
    d.levels[1].type = LevelType::Bonus;
    EXPECT_TRUE(d.GetLevel(1).IsBonus());
    // IsBonusLevel goes by the slot number and IsBonus by the record's type, so the two can
    // disagree.
    EXPECT_FALSE(d.IsBonusLevel(1));
    d.bonusLevel.type = LevelType::Simple;
    EXPECT_FALSE(d.GetLevel(3).IsBonus());
}

TEST(LevelSelection, NegativeStoredNumberStartsOver) {
    LevelData d = Catalogue(3, 4);
    EXPECT_EQ(&d.GetLevel(-5), &d.levels[0]);
    EXPECT_EQ(d.levels[0].GetLevel(), 0);
}

}  // namespace
