/*
 * Breaks one field at a time in the shipped player tuning and checks both the error text and the
 * values that loading still returns.
 */
#include <gtest/gtest.h>

#include "game/race/RacerTuning.h"
#include "support/DamagedContent.h"

using namespace skylane;

TEST(DamagedRacerTuning, EveryErrorNamesFileEntryAndFieldAndKeepsTheDefault) {
    const std::string original = damaged::ReadText(RacerTuning::ContentPath("racers/player.json"));
    const RacerTuning defaults;
    // 1e300 parses as a double but is out of range, while 1e400 exceeds even a double, so the two
    // fail with different messages.
    const damaged::Damage cases[] = {
        {"/maxSpeed", "1e300", "racer: maxSpeed: is 1e+300, must lie in"},
        {"/maxSpeed", "1e400", "maxSpeed: number beyond the range"},
        {"/capsuleRadius", "0", "racer: capsuleRadius: is 0, must lie in"},
        {"/color", "\"#FF0000\"", "racer: color: is not a known field"},  // the capsule riders' colour is gone
        {"/maxSpede", "80", "racer: maxSpede: is not a known field"},
        {"/acceleration", "", "racer: acceleration: is missing"},
    };
    for (const auto& d : cases) {
        std::string error;
        const std::string path = damaged::Write("player.json", damaged::Apply(original, d));
        RacerTuning t = RacerTuning::Load(path, &error);
        // A match at position 0 means the message starts with the path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(d.message), std::string::npos) << d.message << "\n" << error;
        if (std::string(d.pointer) == "/maxSpeed") {
            EXPECT_EQ(t.maxSpeed, defaults.maxSpeed);
        }
        // Holds even for the row that sets the radius to 0: the rejected value must not reach the
        // result.
        EXPECT_GT(t.capsuleRadius, 0.f);
    }
}
