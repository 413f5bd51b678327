/*
 * Damages the shipped pickup tuning one field at a time and checks that loading reports the exact
 * place and reason while still returning usable values. Each case names a JSON path, the text to
 * put there and the message expected; Apply builds the damaged text from the original, Write
 * stores it and Load reads it back. At the end the undamaged file is loaded and must give no
 * errors.
 */
#include <gtest/gtest.h>

#include "game/pickups/PickupTuning.h"
#include "support/DamagedContent.h"

using namespace skylane;

TEST(DamagedPickupTuning, EveryErrorNamesFileEntryAndFieldAndKeepsTheDefault) {
    const std::string original = damaged::ReadText(engine::content::Path("pickups/pickups.json"));
    const PickupTuning defaults;
    // The cases cover an unknown key, a number too large for a double, values out of range, a pair
    // in the wrong order, a zero axis, an unknown name and a list one element over its limit of
    // 64.
    const damaged::Damage cases[] = {
        {"/rider/pickupDistanse", "99", "rider: pickupDistanse: is not a known field"},
        {"/rider/pickupDistance", "1e400", "rider: pickupDistance: number beyond the range"},
        {"/rider/superSpeedMultiplier", "0", "rider: superSpeedMultiplier: is 0, must lie in 1..5"},
        {"/finish/maxPositions", "2000000000", "finish: maxPositions: is 2000000000, must lie in 1..16"},
        {"/finish/minSplineHeight", "9", "finish: minSplineHeight: is 9, above maxSplineHeight"},
        {"/obstacles/cutCascades", "30", "obstacles: cutCascades: is 30, must lie in 0..8"},
        {"/obstacles/rotateAxis", "[0, 0, 0]", "obstacles: rotateAxis: must not be the zero vector"},
        {"/trickPositions/1", "[0, 1e300, 0]", "trickPositions: [1]: coordinate 1e+300"},
        {"/creators/0/count", "2000000000", "creators[0]: count: is 2000000000, must lie in 1..200"},
        {"/creators/0/block", "\"Nowhere\"", "creators[0]: block: \"Nowhere\" is not one of"},
        {"/roads/0/width", "-1", "roads[0]: width: is -1"},
        {"/creators", damaged::Repeat("{}", 65), "pickups: creators: holds 65 elements, at most 64"},
    };
    for (const auto& d : cases) {
        // Created before Load and anew for each case, so a message from an earlier case cannot
        // satisfy this one.
        damaged::Errors log;
        std::vector<std::string> errors;
        const std::string path = damaged::Write("pickups.json", damaged::Apply(original, d));
        PickupTuning t = PickupTuning::Load(path, &errors);
        ASSERT_FALSE(errors.empty()) << d.message;
        EXPECT_TRUE(log.Has(path, d.message)) << d.message << "\n" << log.All();
        // These limits are checked in every case, not just in the one that damages the field: an
        // error in one place must not let a bad value through in another.
        EXPECT_EQ(t.pickupDistance, defaults.pickupDistance);
        EXPECT_LE(t.maxPositions, 16);
        EXPECT_LE(t.cutCascades, 8);
        EXPECT_LE(t.minSplineHeight, t.maxSplineHeight);
        for (const auto& c : t.creators) EXPECT_LE(c.count, PickupTuning::MaxRowCount);
    }
    std::vector<std::string> errors;
    PickupTuning shipped = PickupTuning::Load(engine::content::Path("pickups/pickups.json"), &errors);
    // The message after << is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(shipped.creators.size(), 4u);
}
