/*
 * Table tests for the ordinal suffixes of race places and the shortened money texts, comparing
 * exact strings.
 */
#include <gtest/gtest.h>

#include "game/screens/Formatter.h"
#include "game/screens/GameplayScreen.h"

namespace {
using skylane::Formatter;

TEST(Formatter, PlaceOrdinalsFollowTheLastDigitExceptTheTeens) {
    const struct {
        int place;
        const char* suffix;
    } cases[] = {{1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {11, "th"}, {12, "th"}, {13, "th"},
                 {21, "st"}, {22, "nd"}, {101, "st"}, {111, "th"}, {0, "th"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Formatter::PlaceToOrdinal(c.place), c.suffix) << c.place;
        // The gameplay screen has its own entry point, which must agree with the formatter for the
        // whole table.
        EXPECT_EQ(skylane::GameplayScreen::PlaceToOrdinal(c.place), c.suffix) << c.place;
    }
}

TEST(Formatter, MoneyCutsThousandsToOneDecimalAndRepeatsTheKAboveHundredThousand) {
    // Digits are cut, not rounded: 99999 gives 99.9K rather than 100.0K. Negative amounts are not
    // shortened, only grouped.
    const struct {
        int num;
        const char* text;
    } cases[] = {{0, "0"},       {999, "999"},      {1000, "1.0K"},   {1099, "1.0K"},   {1250, "1.2K"},
                 {99999, "99.9K"}, {100000, "100K"}, {123456, "123K"}, {999999, "999K"}, {1234567, "1.2KK"},
                 {-1500, "-1,500"}};
    for (const auto& c : cases) EXPECT_EQ(Formatter::Money(c.num), c.text) << c.num;
}

}  // namespace
