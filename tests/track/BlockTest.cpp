/*
 * Checks how a track block reports its begin, end and waypoints, and that block types keep their
 * numbers and names. A plain block answers from its own fields, while a composite one answers from
 * its child blocks, which may be composites themselves. The fixture builds small trees whose
 * objects carry telling names, and the tests compare those names to see which block an answer came
 * from. The type table needs no world and stands outside the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"
#include "game/race/Block.h"

using namespace engine;
using namespace skylane;

namespace {

// Starts and ends each test with an empty world, since the helpers create their objects there and
// never delete them.
class Blocks : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetWorld(); }
    void TearDown() override { FrameLoop::ResetWorld(); }

    // A plain block with named begin/end and n waypoints named prefix0..n-1.
    Block* Plain(const std::string& prefix, int n) {
        GameObject* g = GameObject::Create(prefix);
        Block* b = g->AddComponent<Block>();
        b->beginPosition = GameObject::Create(prefix + "Begin", g->transform())->transform();
        b->endPosition = GameObject::Create(prefix + "End", g->transform())->transform();
        for (int i = 0; i < n; ++i)
            b->waypoints.push_back(GameObject::Create(prefix + std::to_string(i), g->transform())->transform());
        return b;
    }
    // Leaves the composite's own begin, end and waypoints unset, so whatever it returns for them
    // has to come from the children. Their order in the list is the order along the track.
    Block* Composite(std::vector<Block*> children) {
        GameObject* g = GameObject::Create("multi");
        Block* b = g->AddComponent<Block>();
        b->type = BlockType::Multiblock;
        b->blocks = std::move(children);
        return b;
    }
    // Turns transforms into object names, so a failed comparison prints readable text and shows a
    // wrong order. Every pointer must be non-null.
    static std::vector<std::string> Names(const std::vector<Transform*>& ts) {
        std::vector<std::string> out;
        for (Transform* t : ts) out.push_back(t->gameObject()->name);
        return out;
    }
};

TEST_F(Blocks, PlainBlockReturnsItsOwnFields) {
    Block* b = Plain("a", 2);
    EXPECT_EQ(b->GetBegin()->gameObject()->name, "aBegin");
    EXPECT_EQ(b->GetEnd()->gameObject()->name, "aEnd");
    EXPECT_EQ(Names(b->GetWaypoints()), (std::vector<std::string>{"a0", "a1"}));
    EXPECT_TRUE(b->Blocks().empty());
}

// The composites nest to different depths on purpose. Begin follows the first child at each level,
// outer to inner to a, and end follows the last, outer to deep to its inner composite to d.
// Looking only one level down would reach a composite without ends of its own.
TEST_F(Blocks, NestedCompositeFlattensInOrderAndDescendsForEnds) {
    // multi( multi(a, b), c, multi(multi(d)) )
    Block* inner = Composite({Plain("a", 2), Plain("b", 1)});
    Block* deep = Composite({Composite({Plain("d", 3)})});
    Block* outer = Composite({inner, Plain("c", 2), deep});
    EXPECT_EQ(Names(outer->GetWaypoints()),
              (std::vector<std::string>{"a0", "a1", "b0", "c0", "c1", "d0", "d1", "d2"}));
    EXPECT_EQ(outer->GetBegin()->gameObject()->name, "aBegin");
    EXPECT_EQ(outer->GetEnd()->gameObject()->name, "dEnd");
    EXPECT_EQ(outer->GetBlockType(), BlockType::Multiblock);
}

// The stray waypoint belongs to the composite itself and must not show up beside the child's a0.
TEST_F(Blocks, CompositeIgnoresItsOwnWaypoints) {
    Block* outer = Composite({Plain("a", 1)});
    outer->waypoints.push_back(GameObject::Create("stray")->transform());
    EXPECT_EQ(Names(outer->GetWaypoints()), (std::vector<std::string>{"a0"}));
}

// Each row ties a type to its number and checks the name in both directions. The rows are samples,
// not the full list, but a value inserted in the middle of the enum would shift the later numbers
// and fail the rows after it.
TEST(BlockTypes, NumbersAndNamesAreStable) {
    struct Case {
        BlockType type;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {BlockType::SpecialStart, 0, "SpecialStart"},
        {BlockType::SpecialFinish, 1, "SpecialFinish"},
        {BlockType::BlockDown, 8, "BlockDown"},
        {BlockType::BlockStraight_Tunnel_Exit_X_1, 21, "BlockStraight_Tunnel_Exit_X_1"},
        {BlockType::MultiblockBonusLevel, 23, "MultiblockBonusLevel"},
        {BlockType::MultiblockEmptyOffsetRight_X_20, 29, "MultiblockEmptyOffsetRight_X_20"},
        {BlockType::MultiblockMiddleVariant1_X_10, 30, "MultiblockMiddleVariant1_X_10"},
        {BlockType::MultiblockMiddleVariant8_X_10, 37, "MultiblockMiddleVariant8_X_10"},
        {BlockType::MultiblockCoinsVariant5_X_10, 42, "MultiblockCoinsVariant5_X_10"},
        {BlockType::MultiblockEmpty_X_15, 43, "MultiblockEmpty_X_15"},
        {BlockType::MultiblockHighVariant8_X_15, 44, "MultiblockHighVariant8_X_15"},
        {BlockType::BlockStraight_MiddelBomb_X_1, 47, "BlockStraight_MiddelBomb_X_1"},
        {BlockType::MultiblockHighVariant11_X_15, 48, "MultiblockHighVariant11_X_15"},
        {BlockType::BlockStraight_MiddleKey_X_1, 49, "BlockStraight_MiddleKey_X_1"},
        {BlockType::MultiblockHighVariant12_X_15, 50, "MultiblockHighVariant12_X_15"},
        {BlockType::MultiblockHighVariant30_X_15, 68, "MultiblockHighVariant30_X_15"},
        {BlockType::BlockStraight_MiddleTrick_X_1, 69, "BlockStraight_MiddleTrick_X_1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.type), c.number) << c.name;
        EXPECT_EQ(BlockTypeName(c.type), c.name);
        EXPECT_EQ(BlockTypeFromName(c.name), c.type);
    }
    // The count is one more than the highest number, 69, so a type added at the end changes this
    // line as well.
    EXPECT_EQ(BlockTypeCount, 70);
    // Lookups outside the list do not fail hard: an unknown name gives no value, and 70, the first
    // number past the end, gives an empty name.
    EXPECT_FALSE(BlockTypeFromName("BlockSideways").has_value());
    EXPECT_EQ(BlockTypeName(static_cast<BlockType>(70)), "");
}

}  // namespace
