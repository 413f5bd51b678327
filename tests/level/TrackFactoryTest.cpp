/*
 * Tests the track factory, the block library and the track builder with small made-up blocks, so
 * each expected position can be worked out by hand. Definitions go into a library, which turns
 * them into templates; the factory creates blocks from those templates, and the builder places
 * each block at the end of the previous one. The tests cover duplicate and missing types, chaining
 * through a turn, and nested or cyclic composites. The world is emptied around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"
#include "game/level/BlockLibrary.h"
#include "game/level/TrackBuilder.h"
#include "game/level/TrackFactory.h"
#include "game/race/Block.h"

using namespace engine;
using namespace skylane;

namespace {

// A plain block of length len with waypoints at a third and two thirds.
BlockDef Straight(BlockType type, float len) {
    // With len 30 the waypoints sit at z = 10 and 20 and the end at 30. Since no waypoint lies on
    // either end, chained blocks do not produce coinciding ones at their joints.
    BlockDef d;
    d.type = type;
    d.file = "test";
    d.end.position = {0, 0, len};
    d.waypoints = {PoseDef{{0, 0, len / 3}}, PoseDef{{0, 0, 2 * len / 3}}};
    return d;
}

class Factory : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetWorld(); }
    void TearDown() override { FrameLoop::ResetWorld(); }

    TrackFactory* Make(std::vector<BlockTemplate> templates) {
        GameObject* g = GameObject::Create("factories");
        BuildScope scope;
        auto* f = g->AddComponent<TrackFactory>();
        f->blocks = std::move(templates);
        return f;
    }
    // Wraps the library's template and renames the object it builds, so a test can see which of
    // two templates for the same type was used. The lambda captures the inner template and the
    // name by copy, because it is called after this function has returned.
    static engine::Template Tagged(const std::shared_ptr<BlockLibrary>& lib, BlockType t, std::string name) {
        auto inner = lib->MakeTemplate(t);
        return [inner, name](Transform* parent) {
            GameObject* g = inner(parent);
            g->name = name;
            return g;
        };
    }
};

TEST_F(Factory, DuplicateTypeKeepsTheFirstTemplateAndMissingTypeGivesNothing) {
    auto lib = std::make_shared<BlockLibrary>();
    lib->Add(Straight(BlockType::BlockStraight, 50));
    TrackFactory* f = Make({{BlockType::BlockStraight, Tagged(lib, BlockType::BlockStraight, "first")},
                            {BlockType::BlockStraight, Tagged(lib, BlockType::BlockStraight, "second")}});
    Block* b = f->Create(BlockType::BlockStraight, {1, 2, 3}, Quat::Identity());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->gameObject()->name, "first");
    EXPECT_EQ(b->transform()->position(), Vector3(1, 2, 3));
    // A type without a template yields null instead of a substitute block, so callers have to
    // check the result.
    EXPECT_EQ(f->Create(BlockType::BlockUp, {0, 0, 0}, Quat::Identity()), nullptr);
}

TEST_F(Factory, LibraryRefusesASecondTemplateForAType) {
    BlockLibrary lib;
    EXPECT_TRUE(lib.Add(Straight(BlockType::BlockStraight, 50)));
    EXPECT_FALSE(lib.Add(Straight(BlockType::BlockStraight, 10)));
    // The length is still 50, not 10, which shows that the refused definition left the stored one
    // untouched.
    EXPECT_FLOAT_EQ(lib.Find(BlockType::BlockStraight)->end.position.z, 50.f);
}

TEST_F(Factory, TrackChainsBlocksAndSkipsTypesWithoutTemplates) {
    auto lib = std::make_shared<BlockLibrary>();
    lib->Add(Straight(BlockType::SpecialStart, 80));
    lib->Add(Straight(BlockType::BlockStraight, 50));
    BlockDef turn = Straight(BlockType::BlockTurnRight, 30);
    // The end pose carries the turn: the block itself runs 30 units along +Z, and whatever is
    // chained after it heads along +X.
    turn.end.euler = {0, 90, 0};
    lib->Add(turn);
    lib->Add(Straight(BlockType::SpecialFinish, 100));
    TrackFactory* f = Make(TrackFactory::TemplatesFrom(lib));
    auto blocks = BuildTrack(*f, {{BlockType::SpecialStart, 1},
                                  {BlockType::BlockStraight, 3},
                                  {BlockType::BlockUp, 2},  // no template: skipped, pose unchanged
                                  {BlockType::BlockTurnRight, 1},
                                  {BlockType::BlockStraight, 1},
                                  {BlockType::SpecialFinish, 1}});
    // The entries ask for nine blocks; the two BlockUp ones have no template, which leaves 1 + 3 +
    // 1 + 1 + 1 = 7.
    ASSERT_EQ(blocks.size(), 7u);
    // Start points in order: the start takes 80, three straights bring z to 230, and the turn ends
    // at 260. From there the direction is +X, so the last straight keeps z = 260 and moves the
    // finish to x = 50.
    const float zs[] = {0, 80, 130, 180, 230, 260, 260};
    const float xs[] = {0, 0, 0, 0, 0, 0, 50};
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_NEAR(blocks[i]->transform()->position().z, zs[i], 1e-3f) << i;
        EXPECT_NEAR(blocks[i]->transform()->position().x, xs[i], 1e-3f) << i;
    }
    auto wps = CollectWaypoints(blocks);
    // Two waypoints from each of the seven blocks. The last one lies two thirds into the 100-unit
    // finish that begins at x = 50, so at about x = 116.67.
    ASSERT_EQ(wps.size(), 14u);
    EXPECT_NEAR(wps[0]->position().z, 80.f / 3, 1e-3f);
    EXPECT_NEAR(wps.back()->position().x, 50.f + 200.f / 3, 1e-3f);  // after the right turn, along +X
}

TEST_F(Factory, MultiblockChainsChildrenAndRejectsCycles) {
    auto lib = std::make_shared<BlockLibrary>();
    lib->Add(Straight(BlockType::BlockStraight, 50));
    lib->Add(Straight(BlockType::BlockUp, 20));
    BlockDef inner;
    inner.type = BlockType::MultiblockEmpty_X_10;
    inner.file = "test";
    // The inner composite is 50 + 20 = 70 long. Its definition has no end of its own, so the end
    // has to come from the chained children.
    inner.children = {{BlockType::BlockStraight, {}}, {BlockType::BlockUp, {}}};
    lib->Add(inner);
    BlockDef outer;
    outer.type = BlockType::Multiblock;
    outer.file = "test";
    outer.children = {{BlockType::MultiblockEmpty_X_10, {}}, {BlockType::BlockStraight, {}}};
    lib->Add(outer);
    BlockDef loopA;
    loopA.type = BlockType::MultiblockEmpty_X_15;
    loopA.file = "test";
    loopA.children = {{BlockType::MultiblockEmpty_X_20, {}}};
    // Copied from the first loop definition and then given its own type and child, so that the two
    // composites contain each other. Creating either one would never finish.
    BlockDef loopB = loopA;
    loopB.type = BlockType::MultiblockEmpty_X_20;
    loopB.children = {{BlockType::MultiblockEmpty_X_15, {}}};
    BlockDef orphan = loopA;
    orphan.type = BlockType::MultiblockBonusLevel;
    // Names a child type that is not in this library, which makes the composite unbuildable for a
    // different reason than a cycle.
    orphan.children = {{BlockType::BlockDown, {}}};
    lib->Add(loopA);
    lib->Add(loopB);
    lib->Add(orphan);
    // Validation has to wait until everything is added, because a composite may be added before
    // its child, as the first loop definition is. It removes the broken entries and leaves the
    // sound composite usable.
    lib->Validate();
    EXPECT_EQ(lib->Find(BlockType::MultiblockEmpty_X_15), nullptr);
    EXPECT_EQ(lib->Find(BlockType::MultiblockEmpty_X_20), nullptr);
    EXPECT_EQ(lib->Find(BlockType::MultiblockBonusLevel), nullptr);
    ASSERT_NE(lib->Find(BlockType::Multiblock), nullptr);

    TrackFactory* f = Make(TrackFactory::TemplatesFrom(lib));
    Block* b = f->Create(BlockType::Multiblock, {0, 0, 10}, Quat::Euler(0, 90, 0));
    ASSERT_NE(b, nullptr);
    // Only direct children are counted here: the inner composite and one straight. The waypoints
    // come from all three single blocks below them, hence six.
    ASSERT_EQ(b->Blocks().size(), 2u);
    auto wps = b->GetWaypoints();
    ASSERT_EQ(wps.size(), 6u);
    // Facing +X: children at 0, 50, 70 along x from the root at x = 0.
    EXPECT_NEAR(b->Blocks()[1]->transform()->position().x, 70.f, 1e-3f);
    // The root is turned 90 degrees, so length adds up along x: 50 + 20 + 50 = 120. The z
    // coordinate keeps the root's 10.
    EXPECT_NEAR(b->GetEnd()->position().x, 120.f, 1e-3f);
    EXPECT_NEAR(b->GetEnd()->position().z, 10.f, 1e-3f);
    // Index 2 is the first waypoint of the 20-unit block, which starts at x = 50, so it lies a
    // third of 20 further on.
    EXPECT_NEAR(wps[2]->position().x, 50.f + 20.f / 3, 1e-3f);
}

}  // namespace
