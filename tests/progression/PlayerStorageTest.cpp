/*
 * Checks how player progress maps to keys in a settings store, using PlayerStorage on one side and
 * raw store access on the other. Setter tests write through the object and read the key back;
 * getter tests plant a raw value and look at what comes out, often counting the warnings logged on
 * the way. The store comes from the fixture and is new for each test, while loops over case tables
 * empty it themselves between rows. Together the cases fix the stored format, the defaults, the
 * value limits and the rule that reading never repairs a stored value.
 */
#include <cfloat>
#include <climits>
#include <cstring>

#include "TestProfile.h"
#include "game/progression/PlayerStorage.h"

using namespace skylane;
using testprofile::LogCapture;

// Adds nothing to the base; it exists to give the suite its own name, since googletest requires
// the tests of one suite to share one fixture class.
class PlayerStorageTest : public testprofile::ProfileTest {};

// The fixture empties the store first, so these values come from the getters' own fallbacks. Not
// all of them are zero: a new player starts with 4 fuel and 10 repairs.
TEST_F(PlayerStorageTest, FreshProfileReadsTheDefaults) {
    PlayerStorage s(*store);
    EXPECT_EQ(s.GetCoins(), 0);
    EXPECT_EQ(s.GetDiamonds(), 0);
    EXPECT_EQ(s.GetKeys(), 0);
    EXPECT_EQ(s.GetFuelAmount(), 4);
    EXPECT_EQ(s.GetRepairAmount(), 10);
    EXPECT_EQ(s.GetLevel(), 0);
    EXPECT_EQ(s.GetBoostCoins(), 0.f);
    EXPECT_EQ(s.GetBoostSpeed(), 0.f);
    EXPECT_EQ(s.GetBoostAcceleration(), 0.f);
    EXPECT_EQ(s.GetSkin(), "StickMan");
    EXPECT_EQ(s.GetJetpack(), "Standart");
    EXPECT_EQ(s.GetWinnerAnimation(), "Win01");
    EXPECT_EQ(s.GetAvailableSkins(), std::vector<std::string>{"StickMan"});
    EXPECT_EQ(s.GetAvailableJetpacks(), std::vector<std::string>{"Standart"});
    EXPECT_EQ(s.GetAvailableWinnerAnimations(), std::vector<std::string>{"Win01"});
    EXPECT_FALSE(s.GetReviewFlag());
    EXPECT_FALSE(s.GetTutorialFlag());
    EXPECT_FALSE(store->HasKey("available_skins")) << "defaults are never written back";
}

// The key names are a contract with profiles already saved: renaming one would make the old value
// unreadable. The setters get distinct values, so two swapped keys would show up as a wrong
// number.
TEST_F(PlayerStorageTest, KeysAreTheStoredFormat) {
    PlayerStorage s(*store);
    s.SetCoins(1);
    s.SetDiamonds(2);
    s.SetKeys(3);
    s.SetFuelAmount(5);
    s.SetRepairAmount(6);
    s.SetLevel(7);
    s.SetBoostCoins(0.5f);
    s.SetBoostSpeed(0.25f);
    s.SetBoostAcceleration(1.5f);
    s.SetSkin("Ninja");
    s.SetJetpack("Gold");
    s.SetWinnerAnimation("Salsa");
    s.SetTutorialFlag(true);
    // The fallbacks (-1 here, "?" for strings) differ from the written values, so a setter that
    // wrote nothing cannot pass.
    EXPECT_EQ(store->GetInt("coins", -1), 1);
    EXPECT_EQ(store->GetInt("diamonds", -1), 2);
    EXPECT_EQ(store->GetInt("keys", -1), 3);
    EXPECT_EQ(store->GetInt("fuel_amount", -1), 5);
    EXPECT_EQ(store->GetInt("repair_amount", -1), 6);
    EXPECT_EQ(store->GetInt("level", -1), 7);
    EXPECT_EQ(store->GetFloat("boost_bonus_coins", -1), 0.5f);
    EXPECT_EQ(store->GetFloat("boost_speed", -1), 0.25f);
    EXPECT_EQ(store->GetFloat("boost_acceleration", -1), 1.5f);
    EXPECT_EQ(store->GetString("skin", "?"), "Ninja");
    EXPECT_EQ(store->GetString("jetpack", "?"), "Gold");
    EXPECT_EQ(store->GetString("winner_animation", "?"), "Salsa");
    EXPECT_EQ(store->GetInt("saw_tutorial", -1), 1);
    // The review flag is the one value not set above, so its key must still be absent: a setter
    // touches its own key alone.
    EXPECT_FALSE(store->HasKey("has_review"));
}

struct ListCase {
    const char* stored;  // nullptr: absent
    std::vector<std::string> read;
};

// The stored text is split at each comma and the default id is then appended without a duplicate
// check. "Ninja," splits into "Ninja" and an empty piece, and with the default that makes three
// entries; a stored "StickMan" comes back twice.
TEST_F(PlayerStorageTest, StringListDecodingKeepsEmptyPiecesAndAppendsTheDefault) {
    const ListCase cases[] = {
        {nullptr, {"StickMan"}},
        {"", {"StickMan"}},
        {"Ninja", {"Ninja", "StickMan"}},
        {"StickMan", {"StickMan", "StickMan"}},
        {"Ninja,Pirate", {"Ninja", "Pirate", "StickMan"}},
        {"Ninja,,Pirate", {"Ninja", "", "Pirate", "StickMan"}},
        {"Ninja,", {"Ninja", "", "StickMan"}},
        {",", {"", "", "StickMan"}},
        {",Ninja", {"", "Ninja", "StickMan"}},
    };
    PlayerStorage s(*store);
    // One PlayerStorage serves all rows, so a list cached from an earlier row would make a later
    // one fail.
    for (auto& c : cases) {
        store->DeleteAll();
        if (c.stored) store->SetString("available_skins", c.stored);
        EXPECT_EQ(s.GetAvailableSkins(), c.read) << (c.stored ? c.stored : "(absent)");
    }
}

struct AddCase {
    const char* stored;  // nullptr: absent
    const char* add;
    const char* after;
};

// An id is compared with the pieces of the stored text, not with the list the getter returns.
// Adding "Judge" to "Ninja,,Pirate" keeps the double comma, so existing text is extended and not
// tidied up.
TEST_F(PlayerStorageTest, AddingToAListAppendsOnlyNewIds) {
    const AddCase cases[] = {
        {nullptr, "Ninja", "Ninja"},
        {nullptr, "StickMan", "StickMan"},  // the default is not stored, so it is added
        {"Ninja", "Ninja", "Ninja"},
        {"Ninja", "ninja", "Ninja,ninja"},  // ordinal comparison
        {"Ninja", "Pirate", "Ninja,Pirate"},
        {"Ninja,,Pirate", "Judge", "Ninja,,Pirate,Judge"},
        {"Ninja,,Pirate", "", "Ninja,,Pirate"},  // the empty element is already there
        {"", "Ninja", "Ninja"},
    };
    PlayerStorage s(*store);
    for (auto& c : cases) {
        store->DeleteAll();
        if (c.stored) store->SetString("available_skins", c.stored);
        s.AddAvailableSkin(c.add);
        // The "<absent>" fallback matches no expected text, so a row where nothing was written
        // fails visibly.
        EXPECT_EQ(store->GetString("available_skins", "<absent>"), c.after)
            << (c.stored ? c.stored : "(absent)") << " + " << c.add;
    }
}

// Follows from two rules: adding checks only the stored text, which lacks the default, and reading
// appends the default regardless. Callers that show these lists must therefore cope with a
// repeated id.
TEST_F(PlayerStorageTest, DefaultJetpackAddedOnAFreshProfileIsListedTwice) {
    PlayerStorage s(*store);
    s.AddAvailableJetpack("Standart");
    EXPECT_EQ(store->GetString("available_jetpacks", ""), "Standart");
    // The parentheses around the vector are needed: without them the macro would split its
    // arguments at the comma inside the braces.
    EXPECT_EQ(s.GetAvailableJetpacks(), (std::vector<std::string>{"Standart", "Standart"}));
    s.AddAvailableWinnerAnimation("Salsa");
    EXPECT_EQ(store->GetString("available_winner_animations", ""), "Salsa");
    EXPECT_EQ(s.GetAvailableWinnerAnimations(), (std::vector<std::string>{"Salsa", "Win01"}));
}

// Writing yields exactly 1 or 0, but reading accepts anything above zero as true, so 5 counts as
// set and -1 as not set.
TEST_F(PlayerStorageTest, FlagsAreIntegersReadAsGreaterThanZero) {
    PlayerStorage s(*store);
    s.SetReviewFlag(true);
    // The fallback -9 is neither 1 nor 0, so a missing key cannot look like a written flag.
    EXPECT_EQ(store->GetInt("has_review", -9), 1);
    s.SetReviewFlag(false);
    EXPECT_EQ(store->GetInt("has_review", -9), 0);
    const std::pair<int, bool> reads[] = {{5, true}, {1, true}, {0, false}, {-1, false}};
    for (auto [stored, flag] : reads) {
        store->SetInt("has_review", stored);
        store->SetInt("saw_tutorial", stored);
        EXPECT_EQ(s.GetReviewFlag(), flag) << stored;
        EXPECT_EQ(s.GetTutorialFlag(), flag) << stored;
    }
}

// Boosts grow by repeated float addition, so the sum carries rounding error that must survive
// storage unchanged. Five steps of 0.004f land one float step above 0.02f; storing a shortened
// decimal such as 0.02 would lose that.
TEST_F(PlayerStorageTest, FiveSpeedStepsKeepTheirExactBits) {
    float v = 0.f;
    for (int i = 0; i < 5; ++i) v = v + 0.004f;
    // Widening a float to double is exact, so this compares the very value and not a rounded one.
    EXPECT_EQ((double)v, 0.020000001415610313);
    EXPECT_NE(v, 0.02f);
    PlayerStorage s(*store);
    s.SetBoostSpeed(v);
    // A second object does the reading, so the value has to come from the store and not from a
    // copy kept in s.
    float back = PlayerStorage(*store).GetBoostSpeed();
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0);
}

// Neither object may cache: each getter call must go to the shared store, without a Save in
// between.
TEST_F(PlayerStorageTest, TwoObjectsSeeEachOthersWritesAtOnce) {
    PlayerStorage a(*store), b(*store);
    a.SetCoins(120);
    EXPECT_EQ(b.GetCoins(), 120);
    b.AddAvailableSkin("Ninja");
    EXPECT_EQ(a.GetAvailableSkins(), (std::vector<std::string>{"Ninja", "StickMan"}));
}

// Objects built without an argument use the process-wide store, which is opened here on the test's
// own path.
TEST_F(PlayerStorageTest, DefaultObjectsShareTheProcessStore) {
    engine::SettingsStore::Open(path);
    engine::SettingsStore::Instance().DeleteAll();
    PlayerStorage a, b;
    a.SetDiamonds(77);
    EXPECT_EQ(b.GetDiamonds(), 77);
    // The process-wide store outlives this test, so the 77 diamonds are cleared rather than left
    // for whoever uses it next.
    engine::SettingsStore::Instance().DeleteAll();
}

// Two kinds of damage take the same path to the default: text where a number belongs, and a string
// that is not a known id. Ids are matched with case, so "standart" is as unknown as "Batman".
TEST_F(PlayerStorageTest, DamagedValuesFallBackToDefaultsWithAWarning) {
    PlayerStorage s(*store);
    store->SetString("coins", "lots");
    store->SetString("fuel_amount", "x");
    store->SetString("boost_speed", "fast");
    store->SetString("skin", "Batman");
    store->SetString("jetpack", "standart");
    store->SetString("winner_animation", "");
    // Capturing starts after the damage is planted, so the count covers the reads alone: six
    // getters, one warning each.
    LogCapture log;
    EXPECT_EQ(s.GetCoins(), 0);
    EXPECT_EQ(s.GetFuelAmount(), 4);
    EXPECT_EQ(s.GetBoostSpeed(), 0.f);
    EXPECT_EQ(s.GetSkin(), "StickMan");
    EXPECT_EQ(s.GetJetpack(), "Standart");
    EXPECT_EQ(s.GetWinnerAnimation(), "Win01");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 6);
    EXPECT_TRUE(log.Has("Batman"));
    EXPECT_EQ(store->GetString("skin", ""), "Batman") << "reading repairs nothing";
}

// A value of the wrong type is reported as "not a string" before any id check, and a list key of
// the wrong type yields just the default entry.
TEST_F(PlayerStorageTest, NumbersUnderStringKeysAreDamageToo) {
    PlayerStorage s(*store);
    store->SetInt("skin", 3);
    store->SetFloat("jetpack", 1.f);
    store->SetInt("available_skins", 7);
    store->SetString("winner_animation", "\x01");  // an odd but real string is not damage
    LogCapture log;
    EXPECT_EQ(s.GetSkin(), "StickMan");
    EXPECT_EQ(s.GetJetpack(), "Standart");
    EXPECT_EQ(s.GetAvailableSkins(), std::vector<std::string>{"StickMan"});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
    EXPECT_TRUE(log.Has("\"skin\" is not a string"));
    EXPECT_TRUE(log.Has("\"available_skins\" is not a string"));
    EXPECT_EQ(s.GetWinnerAnimation(), "Win01");  // the id check still catches it
    // The fourth warning has another cause than the first three: the type was right, but the text
    // names no known animation.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
    EXPECT_TRUE(log.Has("holds unknown id"));
}

// The limits are inclusive: 3 keys, 0.2 speed, 2.5 acceleration and 4 bonus coins are the largest
// values read back unchanged. Diamonds and level have no upper limit below INT_MAX.
TEST_F(PlayerStorageTest, ExtremeButValidNumbersAreNotDamage) {
    PlayerStorage s(*store);
    store->SetInt("coins", 0);
    store->SetInt("diamonds", INT_MAX);
    store->SetInt("level", INT_MAX);
    store->SetInt("keys", 3);
    store->SetFloat("boost_speed", 0.2f);
    store->SetFloat("boost_acceleration", 2.5f);
    store->SetFloat("boost_bonus_coins", 4.f);
    LogCapture log;
    EXPECT_EQ(s.GetCoins(), 0);
    EXPECT_EQ(s.GetDiamonds(), INT_MAX);
    EXPECT_EQ(s.GetLevel(), INT_MAX);
    EXPECT_EQ(s.GetKeys(), 3);
    EXPECT_EQ(s.GetBoostSpeed(), 0.2f);
    EXPECT_EQ(s.GetBoostAcceleration(), 2.5f);
    EXPECT_EQ(s.GetBoostCoins(), 4.f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

// An out-of-range number goes to the nearest limit, not to the default. The difference shows for
// fuel, where -1 reads as 0 although the default is 4.
TEST_F(PlayerStorageTest, NumbersOutsideTheGamesRangeAreClampedWithOneWarningEach) {
    struct Case {
        const char* key;
        // A double holds any int and any float exactly, so INT_MIN and -FLT_MAX fit in the same
        // column.
        double stored;  // written as an int or a float by the key's type
        bool isFloat;
        double read;
    };
    const Case cases[] = {
        {"coins", -5, false, 0},
        {"coins", INT_MIN, false, 0},
        {"diamonds", -1, false, 0},
        {"keys", -2, false, 0},
        {"keys", 4, false, 3},
        {"keys", INT_MAX, false, 3},
        {"level", -5, false, 0},
        {"fuel_amount", -1, false, 0},
        {"repair_amount", -100, false, 0},
        {"boost_speed", -0.004, true, 0},
        {"boost_speed", -FLT_MAX, true, 0},
        {"boost_speed", 1e30, true, 0.2f},
        {"boost_bonus_coins", -1, true, 0},
        {"boost_bonus_coins", 400, true, 4},
        {"boost_acceleration", -0.125, true, 0},
        {"boost_acceleration", 2.625, true, 2.5},
    };
    PlayerStorage s(*store);
    for (const auto& c : cases) {
        store->DeleteAll();
        if (c.isFloat)
            store->SetFloat(c.key, (float)c.stored);
        else
            store->SetInt(c.key, (int)c.stored);
        // Created anew for each row, after the write, so the count of one below belongs to this
        // row's single read.
        LogCapture log;
        double got = 0;
        const std::string k = c.key;
        // A row with a new key needs a branch here. Without one no getter runs, got stays 0 and
        // the warning count fails.
        if (k == "coins") got = s.GetCoins();
        if (k == "diamonds") got = s.GetDiamonds();
        if (k == "keys") got = s.GetKeys();
        if (k == "level") got = s.GetLevel();
        if (k == "fuel_amount") got = s.GetFuelAmount();
        if (k == "repair_amount") got = s.GetRepairAmount();
        if (k == "boost_speed") got = s.GetBoostSpeed();
        if (k == "boost_bonus_coins") got = s.GetBoostCoins();
        if (k == "boost_acceleration") got = s.GetBoostAcceleration();
        // Float expectations are rounded to float first, because the getter returns a float and
        // 0.2 has different float and double values.
        EXPECT_EQ(got, (double)(c.isFloat ? (float)c.read : c.read)) << c.key << " = " << c.stored;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.key << " = " << c.stored;
        EXPECT_TRUE(log.Has(std::string("\"") + c.key + "\"")) << c.key;
    }
}

TEST_F(PlayerStorageTest, SavedProfileSurvivesReopeningTheStore) {
    float speed = 0.f;
    for (int i = 0; i < 5; ++i) speed = speed + 0.004f;
    {
        // The block ends this object before the store it works on is destroyed below.
        PlayerStorage s(*store);
        s.SetCoins(4321);
        s.SetBoostSpeed(speed);
        s.AddAvailableSkin("Ninja");
        s.AddAvailableSkin("Pirate");
        s.SetReviewFlag(true);
        s.SetSkin("Pirate");
        s.Save();
    }
    // Closing comes first on purpose: assigning the new store directly would construct it while
    // the old one still had the file open.
    store.reset();
    // Unlike SetUp, this does not empty the store, so what is read now must have come from the
    // file.
    store = std::make_unique<engine::SettingsStore>(path);
    PlayerStorage s(*store);
    EXPECT_EQ(s.GetCoins(), 4321);
    float back = s.GetBoostSpeed();
    EXPECT_EQ(std::memcmp(&back, &speed, sizeof speed), 0);
    EXPECT_EQ(s.GetAvailableSkins(), (std::vector<std::string>{"Ninja", "Pirate", "StickMan"}));
    // The file holds only the two added ids; the third entry in the list above is supplied by the
    // getter.
    EXPECT_EQ(store->GetString("available_skins", ""), "Ninja,Pirate");
    EXPECT_TRUE(s.GetReviewFlag());
    EXPECT_EQ(s.GetSkin(), "Pirate");
}
