/*
 * Builds single blocks through the track factory and asks the physics scene what is solid and what
 * is a trigger. The fixture empties the world before and after each test and takes its factory
 * from a new object, so a collider left by one test cannot answer a cast in the next. One test
 * sweeps a sphere along chosen lanes of obstacle blocks, the other reads the finish block's
 * colliders directly by tag.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/level/BlockContent.h"
#include "game/level/LevelContent.h"
#include "game/level/TrackFactory.h"
#include "game/race/Block.h"

using namespace engine;
using namespace skylane;

namespace {

class ObstacleColliders : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        GameObject* g = GameObject::Create("factories");
        LevelContent::Shared().AddFactories(g);
        factory = g->GetComponent<TrackFactory>();
    }
    void TearDown() override { FrameLoop::ResetWorld(); }

    // Casts a rider-sized sphere down the block along a lane; true when an obstacle is hit.
    static bool LaneBlocked(float x, float y) {
        RaycastHit hits[8];
        Physics::SyncTransforms();
        // The sphere's centre travels from z = -5 to z = 55, so it starts before a block placed at
        // the origin and runs past the far end of one 50 units long.
        const int n = Physics::SphereCastNonAlloc(Vector3(x, y, -5.f), 0.5f, Vector3(0, 0, 1), 60.f, hits, 8,
                                                  LayerMask::GetMask({"Obstacles"}));
        return n > 0;
    }
    TrackFactory* factory = nullptr;
};

TEST_F(ObstacleColliders, SensorLanesSeeWhatTheBlockLeavesFree) {
    struct Case {
        BlockType type;
        float x, y;
        bool blocked;
    };
    // Several obstacles are probed twice, once where they must hit and once where they must not.
    // The left pipe blocks x = -5 at y = 0 but not at y = 3, so with radius 0.5 nothing solid in
    // that lane may reach up to y = 2.5.
    const Case cases[] = {
        {BlockType::BlockStraight, 0, 0, false},
        {BlockType::BlockStraight_LeftBlocker_X_1, -3, 0, true},
        {BlockType::BlockStraight_LeftBlocker_X_1, 3, 0, false},
        {BlockType::BlockStraight_RightBlocker_X_1, 5, 1, true},
        {BlockType::BlockStraight_RightBlocker_X_1, -5, 1, false},
        {BlockType::BlockStraight_LeftPipe_X_1, -5, 0, true},
        {BlockType::BlockStraight_LeftPipe_X_1, -5, 3, false},
        {BlockType::BlockStraight_FullPipe_X_1, 0, -2, true},
        {BlockType::BlockStraight_FullPipe_X_1, 0, 3, false},
        {BlockType::BlockStraight_Walls_X_1, 5, 0, true},
        {BlockType::BlockStraight_Walls_X_1, 1, 0, false},
        {BlockType::BlockStraight_Tunnel_X_1, 5, 3, false},
        {BlockType::BlockStraight_Tunnel_X_1, 0, 9, true},
        {BlockType::BlockStraight_MiddleTrick_X_1, 0, 0, false},  // rings are not solid
    };
    for (const Case& c : cases) {
        Block* b = factory->Create(c.type, Vector3(0.f), Quat::Identity());
        FrameLoop::RunFrame(0.02f);
        EXPECT_EQ(LaneBlocked(c.x, c.y), c.blocked) << BlockTypeName(c.type) << " lane " << c.x << "," << c.y;
        // The old block has to be gone before the next case, because each one is built at the same
        // origin and a leftover obstacle would block the following lane.
        Destroy(b->gameObject());
        FrameLoop::RunFrame(0.02f);
    }
}

TEST_F(ObstacleColliders, FinishTriggerAndPlatformAreOnTheirLayers) {
    Block* b = factory->Create(BlockType::SpecialFinish, Vector3(0.f), Quat::Identity());
    std::vector<Collider*> colliders;
    b->gameObject()->GetComponentsInChildren(colliders);
    int triggers = 0, platforms = 0;
    for (Collider* c : colliders) {
        if (c->gameObject()->CompareTag("Finish")) {
            ++triggers;
            EXPECT_TRUE(c->isTrigger());
            EXPECT_EQ(c->gameObject()->layer(), LayerMask::NameToLayer("Finish"));
        }
        if (c->gameObject()->CompareTag("Platform")) {
            ++platforms;
            EXPECT_FALSE(c->isTrigger());
            EXPECT_EQ(c->gameObject()->layer(), LayerMask::NameToLayer("Platform"));
            // Extents are half sizes, so a 20-unit platform has an x extent of 10.
            EXPECT_NEAR(c->bounds().extents.x * 2.f, 20.f, 0.5f);
        }
    }
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(platforms, 1);
}

}  // namespace
