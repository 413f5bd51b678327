/*
 * Checks the shipped bot configurations, first for how their values relate to each other and to
 * the levels, then for how the loader treats damaged ones. The BotContent tests read the real
 * folder through Shipped. The BotLoader tests work on a temporary copy, break one thing at a time
 * and search the error messages caught from the log. Those messages pile up in `errors`, so a test
 * clears the list before the next fault, or an old message could satisfy a new check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/core/Log.h"
#include "game/ai/BotConfiguration.h"
#include "game/level/LevelContent.h"
#include "support/DamagedContent.h"

namespace aitest {

using namespace skylane;
namespace fs = std::filesystem;

const std::string ContentDir = std::string(SKYLANE_SOURCE_DIR) + "/content/bots";

// Keyed by kind, so two files of one kind would shrink the map. A failed load is reported here but
// does not stop the calling test, whose m[...] lookups would then yield default-made
// configurations.
std::map<BotType, BotConfiguration> Shipped() {
    std::vector<BotConfiguration> all;
    EXPECT_TRUE(BotConfiguration::LoadDirectory(ContentDir, all));
    std::map<BotType, BotConfiguration> m;
    for (const auto& c : all) m[c.type] = c;
    return m;
}
// The middle of a range stands for its typical draw: 0.8 to 1.0 gives 0.9.
float Mid(float a, float b) { return (a + b) * 0.5f; }

TEST(BotContent, AllSixKindsLoad) {
    auto m = Shipped();
    // Six entries and a hit for each BotType value together mean no kind is missing and none is
    // extra.
    ASSERT_EQ(m.size(), 6u);
    for (int i = 0; i < BotTypeCount; ++i) EXPECT_TRUE(m.count((BotType)i)) << BotTypeName((BotType)i);
}

TEST(BotContent, KindsAreAuthoredToFeelDifferent) {
    auto m = Shipped();
    auto opening = [&](BotType t) {
        return Mid(m[t].breakaway.minSpeedMultiplier, m[t].breakaway.maxSpeedMultiplier);
    };
    auto finishing = [&](BotType t) {
        const auto& a = m[t].adaptiveFinishing;
        return Mid(a.minSlowSpeedMultiplier, a.maxSlowSpeedMultiplier);
    };
    // Slow bots fall behind, middle bots keep up better, leaders open faster than anyone.
    EXPECT_LT(opening(BotType::SlowSimpleBot), opening(BotType::Simple));
    EXPECT_LT(opening(BotType::Simple), opening(BotType::MiddleSimpleBot));
    EXPECT_LT(opening(BotType::MiddleSimpleBot), opening(BotType::LeaderSimpleBot));
    // Not strict, unlike the steps before it: the two leader kinds may open equally fast.
    EXPECT_LE(opening(BotType::LeaderSimpleBot), opening(BotType::LeaderChallengerBot));
    EXPECT_GE(m[BotType::LeaderSimpleBot].breakaway.maxSpeedMultiplier, 1.f) << "leaders break away";
    EXPECT_LT(finishing(BotType::SlowSimpleBot), finishing(BotType::MiddleSimpleBot));
    // Only the challenger kinds fight for the lead near the end.
    for (int i = 0; i < BotTypeCount; ++i) {
        BotType t = (BotType)i;
        bool challenger = t == BotType::LeaderChallengerBot || t == BotType::SlowChallengerBot;
        // Compared for equality, so it fails both for a challenger kind without the flag and for
        // another kind that has it.
        EXPECT_EQ(m[t].adaptiveFinishing.challenger, challenger) << BotTypeName(t);
        if (challenger) {
            EXPECT_GT(m[t].challenger.maxAheadSpeedMultiplier, 1.f) << BotTypeName(t);
        }
    }
}

// Every regular field is decided by a pacer whose drawn pace falls on both sides of the player's,
// and kept company by challengers that wait just ahead (the coasting rule holds a bot faster than
// the player) and end slower than a newcomer flies, so nobody loses to them.
TEST(BotContent, EveryFieldHasAPacerAndCompanyThatFades) {
    auto m = Shipped();
    const auto& pacer = m[BotType::MiddleSimpleBot].adaptiveFinishing;
    // The range must reach at least 0.1 to each side of 1, the player's own pace, so a draw can
    // make the pacer slower or faster than the player.
    EXPECT_LT(pacer.minSlowSpeedMultiplier, 0.9f);
    EXPECT_GT(pacer.maxSlowSpeedMultiplier, 1.1f);
    EXPECT_GT(pacer.minChasingDistance, 500.f) << "the pacer never gives up";
    for (BotType t : {BotType::LeaderChallengerBot, BotType::SlowChallengerBot}) {
        const BotConfiguration& c = m[t];
        // Testing the minimum covers the whole range: even the slowest draw is above the player's
        // pace. The limits below 0.9 further down test the maximum for the same reason.
        EXPECT_GT(c.breakaway.minSpeedMultiplier, 1.f) << BotTypeName(t);
        EXPECT_GT(c.challenger.minSlowSpeedMultiplier, 1.f) << BotTypeName(t);
        EXPECT_LT(c.challenger.maxChallengeDistance, 0.85f) << BotTypeName(t);
        EXPECT_LT(c.adaptiveFinishing.maxSlowSpeedMultiplier, 0.9f) << BotTypeName(t);
        EXPECT_LT(c.adaptiveFinishing.maxFinishingSpeedMultiplier, 0.9f) << BotTypeName(t);
        EXPECT_LT(c.challenger.maxFinishingSpeedMultiplier, 0.9f) << BotTypeName(t);
    }
    const LevelContent& content = LevelContent::Shared();
    ASSERT_TRUE(content.ok) << content.problem;
    // An empty level list would let the loop below pass without checking anything.
    ASSERT_FALSE(content.levels.levels.empty());
    for (const LevelSetup& level : content.levels.levels) {
        // Counts are summed over a level's entries, and both challenger kinds add to the same
        // total: one LeaderChallengerBot and one SlowChallengerBot make a company of 2.
        int pacers = 0, company = 0;
        for (const EnemySetup& e : level.enemies) {
            if (e.type == BotType::MiddleSimpleBot) pacers += e.count;
            if (e.type == BotType::LeaderChallengerBot || e.type == BotType::SlowChallengerBot) company += e.count;
        }
        EXPECT_GE(pacers, 1) << level.name;
        EXPECT_GE(company, 2) << level.name;
    }
}

// Gives each test a complete, valid copy of the shipped files, so the one fault it writes is the
// only reason for a refusal, and the real content is never changed.
class BotLoader : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / fmt::format("skylane_bots_{}", ::getpid());  // ctest runs the cases in parallel processes
        // Process ids are reused, so a folder left by an earlier run may still be there.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(ContentDir))
            if (e.path().extension() == ".json") fs::copy_file(e.path(), dir / e.path().filename());
        // The sink writes into this fixture, so TearDown has to remove it before the object goes
        // away. Lower levels are dropped: a warning cannot pass for the expected error.
        sink = engine::Log::AddSink([this](engine::LogLevel l, const std::string& s) {
            if (l == engine::LogLevel::Error) errors.push_back(s);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        fs::remove_all(dir);
    }
    nlohmann::json Read(const std::string& file) {
        std::ifstream in(dir / file);
        return nlohmann::json::parse(in);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // loader opens the file. Existing content is replaced.
    void Write(const std::string& file, const nlohmann::json& j) { std::ofstream(dir / file) << j.dump(2); }
    // Both texts must stand in the same message; a file name in one error and a field in another
    // do not count.
    bool ErrorMentions(const std::string& a, const std::string& b) {
        for (const auto& e : errors)
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
        return false;
    }
    fs::path dir;
    int sink = 0;
    std::vector<std::string> errors;
};

TEST_F(BotLoader, ErrorsNameTheFileAndTheField) {
    using nlohmann::json;
    struct Case {
        const char* pointer;  // JSON pointer of the broken value in SlowSimpleBot.json
        json value;
        const char* field;    // what the message must name: "entry: field:"
    };
    // The cases cover wrong types, values out of range, a minimum above its maximum, an unknown
    // kind and an unknown key. 1e300 is a valid double but too large for a float, while 2000000000
    // would fit in a float and so needs a limit of its own to be refused.
    const Case cases[] = {
        {"/breakaway/minSpeedMultiplier", "fast", "breakaway: minSpeedMultiplier:"},
        {"/breakaway/maxDistance", 1.5, "breakaway: maxDistance:"},
        {"/breakaway/minSpeedMultiplier", 2.0, "breakaway: minSpeedMultiplier:"},  // above its max
        {"/adaptiveFinishing/challenger", 1, "adaptiveFinishing: challenger:"},
        {"/adaptiveFinishing/minChasingDistance", -4, "adaptiveFinishing: minChasingDistance:"},
        {"/challenger/minAheadDistance", 0, "challenger: minAheadDistance:"},
        {"/challenger/maxChallengeDistance", -0.1, "challenger: maxChallengeDistance:"},
        {"/updateSkillMs", 0, "updateSkillMs:"},
        {"/type", "FastBot", "type:"},
        {"/challenger/minAheadSpeedMultiplierr", 1.0, "challenger: minAheadSpeedMultiplierr:"},  // a typo
        {"/breakaway/maxSpeedMultiplier", 1e300, "breakaway: maxSpeedMultiplier:"},
        {"/challenger/maxAheadDistance", 2000000000, "challenger: maxAheadDistance:"},
    };
    const json original = Read("SlowSimpleBot.json");
    for (const Case& c : cases) {
        errors.clear();
        // Starts from the intact file each time, so faults do not add up.
        json broken = original;
        // Indexing by pointer replaces an existing value and creates a missing one. The misspelt
        // key is therefore added beside the correct one, and the error must come from the unknown
        // name, not from an absent field.
        broken[json::json_pointer(c.pointer)] = c.value;
        Write("SlowSimpleBot.json", broken);
        std::vector<BotConfiguration> out;
        EXPECT_FALSE(BotConfiguration::LoadDirectory(dir.string(), out)) << c.pointer;
        // A refused folder hands over nothing, not even the five files that are intact.
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(ErrorMentions("SlowSimpleBot.json: ", c.field)) << c.pointer;
    }
    // Beyond the range of a double: only raw text can say it.
    errors.clear();
    // A json value holds numbers as doubles and cannot carry 1e400, so the text is edited after
    // dumping.
    std::ofstream(dir / "SlowSimpleBot.json")
        << damaged::Apply(original.dump(), {"/breakaway/minDistance", "1e400", ""});
    std::vector<BotConfiguration> out;
    EXPECT_FALSE(BotConfiguration::LoadDirectory(dir.string(), out));
    EXPECT_TRUE(ErrorMentions("SlowSimpleBot.json: ", "breakaway: minDistance: number beyond the range"));
    Write("SlowSimpleBot.json", original);
    // With the original back the same folder loads, which shows that the refusals came from the
    // single broken values.
    EXPECT_TRUE(BotConfiguration::LoadDirectory(dir.string(), out));
}

TEST_F(BotLoader, MissingSectionsKindsAndDuplicatesAreRefused) {
    auto j = Read("Simple.json");
    j.erase("challenger");
    Write("Simple.json", j);
    std::vector<BotConfiguration> out;
    EXPECT_FALSE(BotConfiguration::LoadDirectory(dir.string(), out));
    EXPECT_TRUE(ErrorMentions("Simple.json: ", "challenger: is missing"));

    errors.clear();
    fs::remove(dir / "Simple.json");
    // Five intact files are not enough. No file is at fault here, so the message names the missing
    // kind instead.
    EXPECT_FALSE(BotConfiguration::LoadDirectory(dir.string(), out));
    EXPECT_TRUE(ErrorMentions("no configuration for", "Simple"));

    errors.clear();
    // The kind comes from the `type` field, not from the file name: there are six files again, but
    // two claim MiddleSimpleBot.
    Write("Simple.json", Read("MiddleSimpleBot.json"));  // a second MiddleSimpleBot, no Simple
    EXPECT_FALSE(BotConfiguration::LoadDirectory(dir.string(), out));
    EXPECT_TRUE(ErrorMentions("MiddleSimpleBot", "second configuration"));

    errors.clear();
    std::ofstream(dir / "Simple.json") << "{ not json";
    EXPECT_FALSE(BotConfiguration::LoadDirectory(dir.string(), out));
    EXPECT_TRUE(ErrorMentions("Simple.json: ", "malformed JSON"));
    // Checked once at the end: `out` is shared by the four refused loads, and none of them may
    // have left an entry in it.
    EXPECT_TRUE(out.empty());
}

// Expected values are read from the same JSON rather than written here, so retuning the content
// does not break the test. It samples each section and the top level, where a value stored in the
// wrong field would show up as a mismatch.
TEST_F(BotLoader, ValuesAreReadIntoTheirFields) {
    BotConfiguration c;
    ASSERT_TRUE(BotConfiguration::LoadFile((dir / "LeaderChallengerBot.json").string(), c));
    auto j = Read("LeaderChallengerBot.json");
    EXPECT_EQ(c.type, BotType::LeaderChallengerBot);
    // Narrowed to float as the field is, since the JSON number is a double; updateMovingMs below
    // is compared as a double.
    EXPECT_FLOAT_EQ(c.breakaway.maxSpeedMultiplier, j["breakaway"]["maxSpeedMultiplier"].get<float>());
    EXPECT_FLOAT_EQ(c.adaptiveFinishing.maxRecalculateDistance,
                    j["adaptiveFinishing"]["maxRecalculateDistance"].get<float>());
    EXPECT_EQ(c.adaptiveFinishing.challenger, j["adaptiveFinishing"]["challenger"].get<bool>());
    EXPECT_FLOAT_EQ(c.challenger.minFinishingSpeedMultiplier, j["challenger"]["minFinishingSpeedMultiplier"].get<float>());
    EXPECT_DOUBLE_EQ(c.updateMovingMs, j["updateMovingMs"].get<double>());
}

}  // namespace aitest
