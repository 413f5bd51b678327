/*
 * Builds small levels through the real factories and checks the result: blocks chained end to
 * start, waypoints joined in track order, and racers placed in a grid behind the first waypoint.
 * The fixture prepares one catalogue level, and a test may change its enemy records before it
 * calls Build. The remaining tests cover the content behind the bots, where the nickname and
 * tuning loaders must name the file and field of each fault and fall back to an empty list or to
 * defaults.
 */
#include <set>

#include "RaceSceneFixture.h"
#include "engine/core/Log.h"
#include "game/level/EnemyFactory.h"
#include "game/level/LevelContent.h"
#include "game/level/PlayerFactory.h"
#include "game/level/StaffFactory.h"
#include "game/level/TrackFactory.h"
#include "game/level/WorldBuilder.h"
#include "game/race/Block.h"
#include "game/race/RacerPresenter.h"
#include "game/level/RacerAssembly.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

namespace flowtest {

// Holds a world with just the factories and the builder, without a race scene. The builder gets a
// pointer to the fixture's catalogue, so changes a test makes to the level before Build are seen
// by it.
class Builder : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        // Bot picks and grid offsets are random; a fixed seed makes every run of a test place the
        // same field.
        Random::InitState(5);
        factories = GameObject::Create("factories");
        {
            // The scope stays open while the fields are filled in, so the factories start up with
            // complete lists. The enemy factory turns its configurations into a table on Awake and
            // would not notice entries added later.
            BuildScope scope;
            LevelContent::Shared().AddFactories(factories);
            auto* enemies = factories->AddComponent<EnemyFactory>();
            enemies->racerTemplate = RacerAssembly::MakeTemplate(RacerTuning{}, false);
            for (int k = 0; k < BotTypeCount; ++k) enemies->configurations.push_back({(BotType)k, {}});
            EnemyFactory::LoadNames(RacerTuning::ContentPath("nicknames.json"), enemies->names);
            factories->AddComponent<PlayerFactory>()->player = RacerAssembly::MakeTemplate(RacerTuning{}, true);
        }
        builder = GameObject::Create("World")->AddComponent<WorldBuilder>();
        builder->factories = factories;
        catalogue.bonusLevelInterval = 4;
        LevelSetup level;
        level.name = "test";
        // One start, three straights and one finish give the five blocks that the chain test
        // expects.
        level.blocks = {{BlockType::SpecialStart, 1}, {BlockType::BlockStraight, 3}, {BlockType::SpecialFinish, 1}};
        catalogue.levels.push_back(level);
        // The bonus level is a copy made here, so enemies that a test adds to levels[0] do not
        // reach it.
        catalogue.bonusLevel = level;
        builder->levels = &catalogue;
    }
    void TearDown() override { FrameLoop::ResetWorld(); }

    // The start transform the builder used: the first waypoint.
    Transform* Start() const { return builder->GetWaypoints().front(); }

    GameObject* factories = nullptr;
    WorldBuilder* builder = nullptr;
    LevelData catalogue;
};

TEST_F(Builder, BlocksChainEndToStartAndWaypointsJoinInTrackOrder) {
    builder->Build(0);
    const auto& blocks = builder->GetBlocks();
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(blocks[0]->GetBlockType(), BlockType::SpecialStart);
    EXPECT_EQ(blocks[4]->GetBlockType(), BlockType::SpecialFinish);
    EXPECT_TRUE(Vec3::Approx(blocks[0]->transform()->position(), Vector3(0.f)));
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_LT(Vec3::Distance(blocks[i]->transform()->position(), blocks[i - 1]->GetEnd()->position()), 1e-3f) << i;
    std::vector<Transform*> expect;
    // Concatenates the waypoints block by block, so a missing, doubled or swapped one makes the
    // comparison fail.
    for (Block* b : blocks)
        for (Transform* w : b->GetWaypoints()) expect.push_back(w);
    EXPECT_EQ(builder->GetWaypoints(), expect);
    EXPECT_EQ(builder->GetStaff().size(), 1u);
}

TEST_F(Builder, ThreeSingleRecordsFillTheFirstRowAheadOfThePlayer) {
    // Three records of one bot each: with the player that makes four racers. The bot types are not
    // checked by slot, only the positions.
    catalogue.levels[0].enemies = {{BotType::Simple, 1}, {BotType::SlowSimpleBot, 1}, {BotType::MiddleSimpleBot, 1}};
    builder->Build(0);
    const auto& racers = builder->GetRacers();
    ASSERT_EQ(racers.size(), 4u);
    Transform* s = Start();
    EXPECT_TRUE(racers[0]->IsPlayer());
    // The player stands 35 units behind the first waypoint and the first bot row 27 behind it,
    // which puts that row 8 units ahead of the player.
    Vector3 player = s->position() - s->forward() * 35.f;
    EXPECT_LT(Vec3::Distance(racers[0]->System()->transform()->position(), player), 1e-3f);
    EXPECT_LT(Vec3::Distance(racers[0]->Agent()->transform()->position(), player), 1e-3f);
    const Vector3 row = s->position() - s->forward() * 27.f;
    const Vector3 slots[3] = {row, row - s->up() * 4.f, row - s->right() * 4.f};  // centre, below, left
    for (int i = 0; i < 3; ++i) {
        // A body may stand up to one unit away from its slot; the small extra only absorbs
        // rounding.
        EXPECT_LE(Vec3::Distance(racers[1 + i]->System()->transform()->position(), slots[i]), 1.f + 1e-4f) << i;
        // The bot's mover stays on the start transform; only its body stands in the grid.
        EXPECT_LT(Vec3::Distance(racers[1 + i]->Agent()->transform()->position(), s->position()), 1e-3f);
    }
    // The catalogue record is untouched by the picks.
    for (const auto& e : catalogue.levels[0].enemies) EXPECT_EQ(e.count, 1);
}

TEST_F(Builder, SixthBotStartsASecondRowAndNicknamesNeverRepeat) {
    // 10 + 6 bots use exactly as many names as the content holds, so a single repeat would leave
    // fewer than 16 in the set.
    catalogue.levels[0].enemies = {{BotType::Simple, 10}, {BotType::LeaderChallengerBot, 6}};
    builder->Build(0);
    const auto& racers = builder->GetRacers();
    ASSERT_EQ(racers.size(), 17u);
    Transform* s = Start();
    std::set<std::string> names;
    int leaders = 0;
    for (size_t i = 1; i < racers.size(); ++i) {
        // Projecting on the forward axis leaves out the sideways and vertical slot offsets, so
        // only the distance behind the start counts.
        float behind = Vec3::Dot(s->position() - racers[i]->System()->transform()->position(), s->forward());
        // Five bots share a row and index 0 is the player. Bots 1 to 5 give row 0 at 27 units,
        // bots 6 to 10 row 1 at 19, and bot 16 stands alone in row 3 at 27 - 24 = 3.
        int rowIndex = (int)(i - 1) / 5;
        EXPECT_NEAR(behind, 27.f - 8.f * (float)rowIndex, 1.f + 1e-3f) << i;
        EXPECT_FALSE(racers[i]->Nickname().empty());
        names.insert(racers[i]->Nickname());
        EXPECT_LE(racers[i]->Nickname().size(), EnemyFactory::MaxNameLength);
    }
    EXPECT_EQ(names.size(), 16u);
    (void)leaders;
    EXPECT_EQ(catalogue.levels[0].enemies[0].count, 10);
    EXPECT_EQ(catalogue.levels[0].enemies[1].count, 6);
}

TEST_F(Builder, KindsWithoutConfigurationAreSkippedWithoutUsingANickname) {
    auto* enemies = factories->GetComponent<EnemyFactory>();
    enemies->configurations = {{BotType::Simple, {}}};
    enemies->Awake();  // refill the table from the reduced list
    // The two bots of the first kind have no configuration and are dropped, while the build goes
    // on with the second record.
    catalogue.levels[0].enemies = {{BotType::SlowSimpleBot, 2}, {BotType::Simple, 2}};
    builder->Build(0);
    const auto& racers = builder->GetRacers();
    ASSERT_EQ(racers.size(), 3u);  // the player and the two configured bots
    EXPECT_NE(racers[1]->Nickname(), racers[2]->Nickname());
}

TEST(Nicknames, ContentHoldsSixteenDistinctShortNamesAndShufflesDiffer) {
    std::vector<std::string> names;
    ASSERT_TRUE(EnemyFactory::LoadNames(RacerTuning::ContentPath("nicknames.json"), names));
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 16u);
    GameObject* go = GameObject::Create("f");
    auto* f = go->AddComponent<EnemyFactory>();
    f->names = names;
    // Two shuffles could in principle come out equal; the fixed seed makes the outcome the same on
    // every run.
    Random::InitState(11);
    auto a = f->GetNames();
    auto b = f->GetNames();
    EXPECT_NE(a, b);
    // Comparing as sets shows that a shuffle only reorders: no name is lost and none is invented.
    EXPECT_EQ(std::set<std::string>(a.begin(), a.end()), std::set<std::string>(names.begin(), names.end()));
    FrameLoop::ResetWorld();
}

TEST(Nicknames, LoaderNamesTheFileAndTheEntry) {
    const std::string path = "/tmp/skylane-bad-names.json";
    FILE* f = std::fopen(path.c_str(), "w");
    // One fault per entry after the first: a repeat, a name of 14 characters where 7 are allowed,
    // and a number. The list is also too short, and the loader must report all four in a single
    // pass instead of stopping at the first.
    std::fputs("{\"names\": [\"Mika\", \"Mika\", \"Waytoolongname\", 3]}", f);
    std::fclose(f);
    std::vector<std::string> lines;
    int sink = Log::AddSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    std::vector<std::string> names;
    EXPECT_FALSE(EnemyFactory::LoadNames(path, names));
    // The sink writes into a local vector, so it has to be gone before the test returns.
    Log::RemoveSink(sink);
    std::string all;
    for (auto& l : lines) all += l + "\n";
    EXPECT_NE(all.find(path + ": names[1]: \"Mika\" repeats"), std::string::npos) << all;
    EXPECT_NE(all.find(path + ": names[2]: is longer than 7 characters"), std::string::npos) << all;
    EXPECT_NE(all.find(path + ": names[3]: must be a non-empty string"), std::string::npos) << all;
    EXPECT_NE(all.find(path + ": names: holds 4 names, 16 are needed"), std::string::npos) << all;
    // A failed load hands out nothing, not even the one valid name.
    EXPECT_TRUE(names.empty());
    std::remove(path.c_str());
}

TEST(RacerTuningContent, TemplatesLoadWithoutErrorsAndBadFieldsAreNamed) {
    std::string error;
    RacerTuning p = RacerTuning::Load(RacerTuning::ContentPath("racers/player.json"), &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(p.maxSpeed, 70.f);
    RacerTuning::Load(RacerTuning::ContentPath("racers/bot.json"), &error);
    EXPECT_TRUE(error.empty()) << error;
    const std::string path = "/tmp/skylane-bad-racer.json";
    FILE* f = std::fopen(path.c_str(), "w");
    // Covers three kinds of fault at once: a value out of range, a value of the wrong type, and
    // fields that are absent. All of them must end up in the same error text.
    std::fputs("{\"maxSpeed\": -3, \"acceleration\": \"fast\"}", f);
    std::fclose(f);
    RacerTuning bad = RacerTuning::Load(path, &error);
    EXPECT_NE(error.find(path + ": racer: maxSpeed: is -3, must lie in"), std::string::npos) << error;
    EXPECT_NE(error.find(path + ": racer: acceleration: must be a number"), std::string::npos) << error;
    EXPECT_NE(error.find(path + ": racer: switchDistance: is missing"), std::string::npos) << error;
    EXPECT_EQ(bad.maxSpeed, 70.f);  // the default stays
    std::vector<BotConfiguration> configs;
    EXPECT_TRUE(EnemyFactory::LoadConfigurations(RacerTuning::ContentPath("bots"), configs));
    // One configuration for each bot type, so no kind is skipped for want of an entry when a level
    // is built.
    EXPECT_EQ(configs.size(), (size_t)BotTypeCount);
    std::remove(path.c_str());
}

}  // namespace flowtest
