/*
 * Builds the shipped blocks and levels for real and measures the result, so a content edit that
 * breaks the track fails here. The fixture loads the shared content and attaches its factories to
 * a new object. Single-block tests create a block at a known pose and compare its ends, markers or
 * pieces with what the type promises. Level tests chain whole tracks, flatten them to waypoints,
 * and check continuity, length and the amount of content on them. World resets and destroyed
 * blocks keep one build from mixing with the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "game/level/BlockContent.h"
#include "game/level/BlockLibrary.h"
#include "game/level/BlockPiece.h"
#include "game/level/LevelContent.h"
#include "game/level/TrackBuilder.h"
#include "game/level/TrackFactory.h"
#include "game/race/Block.h"
#include "game/race/TrackController.h"
#include "game/race/WaypointController.h"

using namespace engine;
using namespace skylane;

namespace {

class TrackContent : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        content = &LevelContent::Shared();
        // A fatal failure in SetUp skips the test body, so no test runs on content that failed to
        // load.
        ASSERT_TRUE(content->ok);
        GameObject* g = GameObject::Create("factories");
        content->AddFactories(g);
        factory = g->GetComponent<TrackFactory>();
    }
    void TearDown() override { FrameLoop::ResetWorld(); }
    const LevelContent* content = nullptr;
    TrackFactory* factory = nullptr;
};

// Sums the straight segments between neighbouring waypoints. An empty list or a single waypoint
// gives 0, because the loop starts at the second one.
float Length(const std::vector<Transform*>& wps) {
    float d = 0.f;
    for (size_t i = 1; i < wps.size(); ++i) d += Vec3::Distance(wps[i - 1]->position(), wps[i]->position());
    return d;
}

// Children of a composite start where the previous child ended, recursively.
void ExpectChained(const Block* b, const std::string& where) {
    // The first child has no predecessor, so the comparison starts at index 1. Each child's origin
    // is compared with the previous end, and its begin with that origin, which tells a misplaced
    // child from one whose begin is off its own root.
    for (size_t i = 1; i < b->blocks.size(); ++i) {
        const Vector3 end = b->blocks[i - 1]->GetEnd()->position();
        const Vector3 begin = b->blocks[i]->transform()->position();
        EXPECT_LT(Vec3::Distance(end, begin), 1e-2f) << where << " child " << i;
        EXPECT_LT(Vec3::Distance(b->blocks[i]->GetBegin()->position(), begin), 1e-2f) << where << " child " << i;
    }
    // Composites can hold composites, so the check descends into each child. A single block has no
    // children, which ends the recursion.
    for (const Block* c : b->blocks) ExpectChained(c, where);
}

// Counts the leaves of the block tree, not the direct children. A composite holding one single
// block and one composite of two counts as 3.
int Singles(const Block* b) {
    if (b->blocks.empty()) return 1;
    int n = 0;
    for (const Block* c : b->blocks) n += Singles(c);
    return n;
}

TEST_F(TrackContent, EveryBlockTypeHasATemplateThatBuildsAndChains) {
    EXPECT_EQ(content->blocks->Count(), BlockTypeCount);
    // An odd angle and a position away from the origin make a block that ignores part of its pose
    // fail, where an identity pose would hide it.
    const Quaternion turned = Quat::Euler(0.f, 37.f, 0.f);
    for (int i = 0; i < BlockTypeCount; ++i) {
        const auto type = static_cast<BlockType>(i);
        const std::string name(BlockTypeName(type));
        Block* b = factory->Create(type, Vector3(100.f, 20.f, -50.f), turned);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->GetBlockType(), type);
        // The root is the entry point.
        EXPECT_LT(Vec3::Distance(b->GetBegin()->position(), Vector3(100.f, 20.f, -50.f)), 1e-2f) << name;
        auto wps = b->GetWaypoints();
        // The list must hold at least two entries before the calls below read its last waypoint
        // and its neighbouring pairs.
        ASSERT_GE(wps.size(), 2u) << name;
        ExpectChained(b, name);
        // Waypoints lead forward from the begin towards the end without gaps.
        const Vector3 end = b->GetEnd()->position();
        // The last waypoint may stop short of the end, as the next block continues from there; 40
        // units is the limit.
        EXPECT_LT(Vec3::Distance(wps.back()->position(), end), 40.f) << name;
        for (size_t k = 1; k < wps.size(); ++k)
            EXPECT_LT(Vec3::Distance(wps[k - 1]->position(), wps[k]->position()), 30.f) << name << " wp " << k;
        if (!b->blocks.empty()) {
            const int n = Singles(b);
            // The suffix states how many single blocks the composite must unfold to, nested ones
            // included: a name ending in _X_15 needs 15 leaves. Names without one of these
            // suffixes expect their own count, so they are not constrained here.
            const int expected = name.ends_with("_X_10") ? 10 : name.ends_with("_X_15") ? 15
                                 : name.ends_with("_X_20") ? 20 : n;
            EXPECT_EQ(n, expected) << name;
        }
    }
}

TEST_F(TrackContent, PlainShapesBendClimbAndShiftAsNamed) {
    struct Case {
        BlockType type;
        float dx, dy, yaw;  // end relative to the root
    };
    const Case cases[] = {
        {BlockType::BlockStraight, 0, 0, 0},       {BlockType::BlockUp, 0, 10, 0},
        {BlockType::BlockDown, 0, -10, 0},         {BlockType::BlockStraightRight, 8, 0, 0},
        {BlockType::BlockStraightLeft, -8, 0, 0},  {BlockType::BlockTurnRight, 0, 0, 22.5f},
        {BlockType::BlockTurnLeft, 0, 0, -22.5f},
    };
    for (const Case& c : cases) {
        Block* b = factory->Create(c.type, Vector3(0.f), Quat::Identity());
        ASSERT_NE(b, nullptr);
        Transform* end = b->GetEnd();
        const Vector3 fwd = end->forward();
        // Yaw is measured from +Z towards +X, so a right turn is positive: a forward vector of
        // about (0.383, 0, 0.924) gives 22.5 degrees.
        const float yaw = Mathf::Atan2(fwd.x, fwd.z) * Mathf::Rad2Deg;
        EXPECT_NEAR(yaw, c.yaw, 0.05f) << BlockTypeName(c.type);
        // A turning block also drifts sideways, so its x offset is not checked and the zero dx in
        // those rows has no effect.
        if (c.yaw == 0.f) {
            EXPECT_NEAR(end->position().x, c.dx, 0.01f) << BlockTypeName(c.type);
        }
        EXPECT_NEAR(end->position().y, c.dy, 0.01f) << BlockTypeName(c.type);
        // This is the direct distance, not the distance along z, so the tolerance has to absorb
        // climbs and shifts. With 50 units forward, a rise of 10 gives about 50.99 and a side
        // shift of 8 about 50.64, both within 1.5.
        EXPECT_NEAR(Vec3::Distance(end->position(), Vector3(0.f)), 50.f, 1.5f) << BlockTypeName(c.type);
    }
}

TEST_F(TrackContent, ContentBlocksCarryWhatTheirNamesSay) {
    struct Case {
        BlockType type;
        ContentKind kind;
    };
    const Case cases[] = {
        {BlockType::BlockStraight_MiddleCoins15_X_1, ContentKind::CoinRow},
        {BlockType::BlockStraight_MiddelMagnet_X_1, ContentKind::Magnet},
        {BlockType::BlockStraight_MiddleSuperSpeed_X_1, ContentKind::SuperSpeed},
        {BlockType::BlockStraight_MiddleForceField_X_1, ContentKind::ForceField},
        {BlockType::BlockStraight_MiddelBomb_X_1, ContentKind::Bomb},
        {BlockType::BlockStraight_MiddleKey_X_1, ContentKind::Key},
        {BlockType::BlockStraight_MiddleTrick_X_1, ContentKind::TrickRing},
        {BlockType::BlockStraight_LeftBlocker_X_1, ContentKind::Obstacle},
        {BlockType::BlockStraight_FullPipe_X_1, ContentKind::Obstacle},
        {BlockType::BlockStraight_Walls_X_1, ContentKind::Obstacle},
        {BlockType::BlockStraight_Tunnel_X_1, ContentKind::Obstacle},
    };
    for (const Case& c : cases) {
        Block* b = factory->Create(c.type, Vector3(0.f), Quat::Identity());
        std::vector<BlockContent*> markers;
        b->gameObject()->GetComponentsInChildren(markers);
        // Exactly one marker is required, which also makes reading the first element valid.
        ASSERT_EQ(markers.size(), 1u) << BlockTypeName(c.type);
        EXPECT_EQ(markers[0]->kind, c.kind) << BlockTypeName(c.type);
    }
    std::vector<BlockContent*> coins;
    factory->Create(BlockType::BlockStraight_MiddleCoins15_X_1, Vector3(0.f), Quat::Identity())
        ->gameObject()->GetComponentsInChildren(coins);
    // A coin row is one marker carrying a count, so the 15 coins show up here and not in the
    // number of markers.
    EXPECT_EQ(coins[0]->count, 15);
}

// Rider-sized probes along the bots' sensor lanes must find a free lane past every obstacle.
TEST_F(TrackContent, EveryObstacleLeavesASensorLaneFree) {
    const float lanesX[] = {-5, -3, -1, 1, 3, 5};
    const float lanesY[] = {-3, -1, 1, 3};
    // Counts the obstacles examined, so that the test cannot pass by finding none.
    int checked = 0;
    for (int i = 0; i < BlockTypeCount; ++i) {
        Block* b = factory->Create(static_cast<BlockType>(i), Vector3(0.f), Quat::Identity());
        std::vector<BlockContent*> markers;
        b->gameObject()->GetComponentsInChildren(markers);
        for (BlockContent* m : markers) {
            if (m->kind != ContentKind::Obstacle) continue;
            std::vector<BlockPiece*> pieces;
            m->gameObject()->GetComponentsInChildren(pieces);
            Transform* mt = m->transform();
            bool anyFree = false;
            for (float dz : {-1.f, 0.f, 1.f})
                for (float x : lanesX)
                    for (float y : lanesY) {
                        // Lane coordinates are measured from the marker's parent, so the marker's
                        // own offset is subtracted before the point is transformed back. For an
                        // unrotated marker at local x = 2, lane 5 becomes 3 in its space and lands
                        // on 5 again. The z offset stays relative to the marker, which puts the
                        // probe at the obstacle's depth.
                        const Vector3 probe = mt->TransformPoint(Vector3(x - mt->localPosition().x,
                                                                         y - mt->localPosition().y, dz));
                        bool blocked = false;
                        for (BlockPiece* p : pieces) {
                            // Pieces whose role is not an obstacle, such as decoration or track,
                            // do not close a lane.
                            if (!IsObstacleRole(p->role)) continue;
                            // Working in the piece's own space turns a rotated box into an
                            // axis-aligned one, so three absolute comparisons are enough.
                            const Vector3 l = p->transform()->InverseTransformPoint(probe);
                            // The box grows by the rider's radius of 0.5, which lets the probe be
                            // treated as a point. A piece 2 units wide blocks centres up to 1.5
                            // from its middle. At the corners this is slightly stricter than a
                            // true sphere test.
                            const Vector3 h = p->size * 0.5f + Vector3(0.5f);
                            if (Mathf::Abs(l.x) <= h.x && Mathf::Abs(l.y) <= h.y && Mathf::Abs(l.z) <= h.z)
                                blocked = true;
                        }
                        if (!blocked && dz == 0.f) anyFree = true;
                    }
            EXPECT_TRUE(anyFree) << BlockTypeName(static_cast<BlockType>(i)) << " " << m->gameObject()->name;
            ++checked;
        }
        Destroy(b->gameObject());
        FrameLoop::RunFrame(0.016f);
    }
    EXPECT_GT(checked, 50);
}

TEST_F(TrackContent, EveryLevelIsContinuousAndRisesInLength) {
    std::vector<const LevelSetup*> all;
    for (const LevelSetup& l : content->levels.levels) all.push_back(&l);
    all.push_back(&content->levels.bonusLevel);
    ASSERT_GE(content->levels.levels.size(), 12u);
    EXPECT_EQ(content->levels.bonusLevelInterval, 4);
    // Each regular level must be strictly longer than the one before it, so this carries the last
    // length across iterations. The bonus level is last in the list and neither reads nor updates
    // it.
    float previous = 0.f;
    std::set<BlockType> used;
    for (const LevelSetup* level : all) {
        // Each level is built in an emptied world with a factory of its own, so the fixture's
        // factory is not used in this loop.
        FrameLoop::ResetWorld();
        GameObject* g = GameObject::Create("factories");
        content->AddFactories(g);
        TrackFactory* f = g->GetComponent<TrackFactory>();
        auto blocks = BuildTrack(*f, level->blocks);
        // An empty track stops the test here, before its first and last blocks are read.
        ASSERT_FALSE(blocks.empty()) << level->name;
        EXPECT_EQ(blocks.front()->GetBlockType(), BlockType::SpecialStart) << level->name;
        EXPECT_EQ(blocks.back()->GetBlockType(), BlockType::SpecialFinish) << level->name;
        for (size_t i = 1; i < blocks.size(); ++i)
            EXPECT_LT(Vec3::Distance(blocks[i - 1]->GetEnd()->position(), blocks[i]->GetBegin()->position()), 1e-2f)
                << level->name << " block " << i;
        auto wps = CollectWaypoints(blocks);
        WaypointController wc;
        // The waypoint controller is filled before the track controller is initialised from it,
        // and it is declared first so that it outlives the object holding its address.
        wc.Initialize(nullptr, wps);
        TrackController tc;
        tc.Initialize(&wc);
        // The controller's total is compared with an independent sum over the same waypoints.
        EXPECT_NEAR(tc.GetTotalDistance(), Length(wps), 1.f);
        std::printf("%s: %zu blocks, %d waypoints, %.0f units\n", level->name.c_str(), blocks.size(), wc.Length(),
                    tc.GetTotalDistance());
        // No gaps and no kinks a rider could not follow.
        for (int k = 1; k < wc.Length(); ++k) {
            EXPECT_LT(tc.GetDistances().at(k), 30.f) << level->name << " wp " << k;
            if (k >= 2) {
                // The angle between two successive segments needs three points, hence the start at
                // k = 2. A single 22.5-degree bend passes the 30-degree limit, while two of them
                // falling on one waypoint would not.
                const Vector3 a = wc.Position(k - 1) - wc.Position(k - 2), b = wc.Position(k) - wc.Position(k - 1);
                EXPECT_LT(Vec3::Angle(a, b), 30.f) << level->name << " wp " << k;
            }
        }
        // The track never comes back near itself (a fold would cross riders' paths).
        for (int a = 0; a < wc.Length(); a += 3)
            for (int b = a + 40; b < wc.Length(); b += 3)
                EXPECT_GT(Vec3::Distance(wc.Position(a), wc.Position(b)), 60.f) << level->name << " " << a << "/" << b;
        int bots = 0;
        for (const EnemySetup& e : level->enemies) bots += e.count;
        EXPECT_GE(bots, 3) << level->name;
        EXPECT_LE(bots, 16) << level->name;
        // The bonus level is recognised by its address, since the list holds pointers into the
        // shared content.
        if (level != &content->levels.bonusLevel) {
            EXPECT_GE(tc.GetTotalDistance(), 3000.f) << level->name;
            EXPECT_LE(tc.GetTotalDistance(), 7500.f) << level->name;
            EXPECT_GT(tc.GetTotalDistance(), previous) << level->name;
            previous = tc.GetTotalDistance();
        } else {
            EXPECT_TRUE(level->IsBonus());
        }
        // Collected over all levels, so a block family may appear in just some of them and still
        // count as used.
        for (const BlockSetup& s : level->blocks) used.insert(s.type);
        // Pacing: coins and trick rings on every level, obstacles growing with the level.
        int coins = 0, rings = 0, obstacles = 0;
        for (Block* b : blocks) {
            std::vector<BlockContent*> markers;
            b->gameObject()->GetComponentsInChildren(markers);
            for (BlockContent* m : markers) {
                // A coin row adds its count, a lone coin adds 1 and other kinds add 0. A row of 15
                // plus one coin makes 16.
                coins += m->kind == ContentKind::CoinRow ? m->count : m->kind == ContentKind::Coin ? 1 : 0;
                rings += m->kind == ContentKind::TrickRing;
                obstacles += m->kind == ContentKind::Obstacle;
            }
        }
        EXPECT_GE(coins, 60) << level->name;
        EXPECT_GE(rings, 2) << level->name;
        if (level != &content->levels.bonusLevel) {
            // Pointer subtraction yields the level's index, which is valid only for elements of
            // the levels vector, so the bonus level is kept out of this branch. The index shifts
            // the obstacle range: the first level needs 2 to 6, the sixth, at index 5, needs 12 to
            // 16.
            const int index = static_cast<int>(level - &content->levels.levels.front());
            EXPECT_LE(rings, 6) << level->name;
            EXPECT_GE(obstacles, 2 + 2 * index) << level->name;
            EXPECT_LE(obstacles, 6 + 2 * index) << level->name;
        } else {
            EXPECT_GE(coins, 200) << "the bonus level is coin-rich";
            EXPECT_LE(obstacles, 2) << "and obstacle-light";
        }
    }
    EXPECT_TRUE(used.count(BlockType::MultiblockBonusLevel));
    // All families take part: shapes, content singles, tunnels, every kind of multiblock.
    for (BlockType t : {BlockType::BlockUp, BlockType::BlockStraight_Tunnel_X_1, BlockType::BlockStraight_MiddleKey_X_1})
        EXPECT_TRUE(used.count(t)) << BlockTypeName(t);
    // These count distinct types and not how often each is placed, because the set holds each type
    // once.
    int middle = 0, high = 0, coins = 0, turns = 0;
    for (BlockType t : used) {
        std::string n(BlockTypeName(t));
        middle += n.starts_with("MultiblockMiddle");
        high += n.starts_with("MultiblockHigh");
        coins += n.starts_with("MultiblockCoins");
        turns += n.starts_with("MultiblockEmptyTurn");
    }
    EXPECT_GE(middle, 4);
    EXPECT_GE(high, 8);
    EXPECT_GE(coins, 3);
    EXPECT_GE(turns, 2);
}

TEST_F(TrackContent, FinishHasItsTriggerAndPlatform) {
    Block* b = factory->Create(BlockType::SpecialFinish, Vector3(0.f), Quat::Identity());
    GameObject* trigger = nullptr;
    GameObject* platform = nullptr;
    // Walks the whole hierarchy with an explicit stack, starting with the root itself. If a tag
    // occurred more than once, the last object visited would be kept.
    std::vector<Transform*> stack{b->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject()->CompareTag("Finish")) trigger = t->gameObject();
        if (t->gameObject()->CompareTag("Platform")) platform = t->gameObject();
        for (Transform* c : t->children()) stack.push_back(c);
    }
    ASSERT_NE(trigger, nullptr);
    ASSERT_NE(platform, nullptr);
    const auto* piece = platform->GetComponent<BlockPiece>();
    ASSERT_NE(piece, nullptr);
    EXPECT_NEAR(piece->size.x, 20.f, 0.5f);
    EXPECT_NEAR(piece->size.z, 20.f, 0.5f);
    // The surface height is the piece's centre plus half its height. It must lie below the
    // trigger's origin, and the platform must lie further along +Z, so that a rider meets the
    // trigger first.
    const float top = platform->transform()->position().y + piece->size.y * 0.5f;
    const auto* tv = trigger->GetComponent<BlockTrigger>();
    ASSERT_NE(tv, nullptr);
    EXPECT_LT(top, trigger->transform()->position().y);
    EXPECT_GT(platform->transform()->position().z, trigger->transform()->position().z);
}

TEST_F(TrackContent, StartLeavesRoomForTheGridBehindTheFirstWaypoint) {
    Block* b = factory->Create(BlockType::SpecialStart, Vector3(0.f), Quat::Identity());
    // The block stands at the origin, so the waypoint's z is directly the room available behind
    // it.
    EXPECT_GE(b->GetWaypoints().front()->position().z, 40.f);
}

}  // namespace

namespace {

TEST_F(TrackContent, StartThreeStraightsAndFinishChainInOrder) {
    // The second number is a repeat count, so the three entries unfold to 1 + 3 + 1 = 5 blocks.
    auto blocks = BuildTrack(*factory, {{BlockType::SpecialStart, 1}, {BlockType::BlockStraight, 3},
                                        {BlockType::SpecialFinish, 1}});
    ASSERT_EQ(blocks.size(), 5u);
    std::vector<Transform*> expected;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(Vec3::Distance(blocks[i]->transform()->position(), blocks[i - 1]->GetEnd()->position()), 1e-3f);
        }
        // Waypoints are gathered block by block in track order; the collected list must match this
        // exactly, with none dropped, added or reordered.
        for (Transform* w : blocks[i]->GetWaypoints()) expected.push_back(w);
    }
    EXPECT_EQ(CollectWaypoints(blocks), expected);
    // The finish begins where the last straight ends: 80 units of start plus three straights of 50
    // make 230.
    EXPECT_NEAR(blocks[4]->transform()->position().z, 80.f + 150.f, 1e-3f);
}

}  // namespace
