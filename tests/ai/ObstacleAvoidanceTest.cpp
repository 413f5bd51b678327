#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/ai/ObstacleAvoidance.h"

namespace aitest {

using namespace engine;
using namespace skylane;

class Sensors : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
        GameObject* go = GameObject::Create("Bot");
        sensor = go->AddComponent<ObstacleAvoidance>();
        center = GameObject::Create("Center")->transform();
        rider = GameObject::Create("Rider")->transform();
        sensor->center = center;
        sensor->player = rider;
        // The centre point runs 5 ahead of the rider on the centre line, both at the origin's line.
        center->SetPosition({0.f, 0.f, 5.f});
        rider->SetPosition({0.f, 0.f, 0.f});
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(false);
    }
    GameObject* Box(const Vector3& at, const Vector3& size, const char* layer = "Obstacles") {
        GameObject* g = GameObject::Create("Obstacle");
        g->SetLayer(LayerMask::NameToLayer(layer));
        g->transform()->SetPosition(at);
        g->AddComponent<BoxCollider>()->SetSize(size);
        Physics::SyncTransforms();
        return g;
    }
    static Vector3 Rounded(const Vector3& p) {
        return {std::round(p.x * 1000.f) / 1000.f, std::round(p.y * 1000.f) / 1000.f, std::round(p.z * 1000.f) / 1000.f};
    }
    ObstacleAvoidance* sensor = nullptr;
    Transform* center = nullptr;
    Transform* rider = nullptr;
};

TEST_F(Sensors, GridPointsSitAtTheCellCentresRowByRowFromTheTop) {
    struct Case {
        const SensorSettings* settings;
        std::vector<float> columns, rows;
    };
    const Case cases[] = {
        {&ObstacleAvoidance::GetMoverSensorSettings(), {-5, -3, -1, 1, 3, 5}, {3, 1, -1, -3}},
        {&ObstacleAvoidance::GetPlayerSensorSettings(), {-0.375f, 0.375f}, {0.45f, -0.45f}},
    };
    // A turned frame: forward along +x, right along −z, up along +y.
    const Location frames[] = {{{10.f, 2.f, 5.f}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                               {{-4.f, 7.f, 1.f}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
    for (const Location& l : frames)
        for (const Case& c : cases) {
            const std::vector<Vector3> points = sensor->CreateSensors(l, *c.settings);
            ASSERT_EQ(points.size(), c.columns.size() * c.rows.size());
            size_t k = 0;
            for (float row : c.rows)
                for (float column : c.columns) {
                    Vector3 want = l.Position + l.Right * column + l.Up * row;
                    EXPECT_NEAR(Vec3::Distance(points[k], want), 0.f, 1e-4f) << k;
                    ++k;
                }
        }
}

TEST_F(Sensors, EmptyTrackAheadNeedsNoAvoiding) {
    Box({30.f, 0.f, 50.f}, {4.f, 4.f, 4.f});  // far to the side, outside both grids
    AvoidanceInfo a = sensor->GetAvoidance();
    EXPECT_FALSE(a.Avoid);
    EXPECT_EQ(a.Position, rider->position());
}

TEST_F(Sensors, ObstacleStraightAheadAdvisesANearFreeLane) {
    // Blocks the casts at ±1 across and up (4 wide and high), leaves ±3 and ±5 free.
    Box({0.f, 0.f, 50.f}, {4.f, 4.f, 2.f});
    AvoidanceInfo a = sensor->GetAvoidance();
    ASSERT_TRUE(a.Avoid);
    // The centre-line frame is abreast of the rider: z = 0.
    EXPECT_NEAR(a.Position.z, 0.f, 1e-4f);
    const std::set<float> lateral = {-5, -3, -1, 1, 3, 5}, vertical = {-3, -1, 1, 3};
    EXPECT_TRUE(lateral.count(Rounded(a.Position).x)) << a.Position.x;
    EXPECT_TRUE(vertical.count(Rounded(a.Position).y)) << a.Position.y;
    EXPECT_FALSE(std::abs(a.Position.x) < 2.f && std::abs(a.Position.y) < 2.f) << "not a blocked lane";
    // It is the nearest free lane to the rider whose narrow grid is clear too.
    EXPECT_NEAR(Vec3::Distance(a.Position, rider->position()), std::sqrt(10.f), 1e-4f);
    Location there{a.Position, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    EXPECT_FALSE(sensor->IsObstacleInFront(there, ObstacleAvoidance::GetPlayerSensorSettings()));
}

TEST_F(Sensors, AdviceSkipsLanesWhoseNarrowGridIsBlocked) {
    Box({0.f, 0.f, 50.f}, {4.f, 4.f, 2.f});
    // The nearest free lanes (±1 across, 3 up) have their narrow grid grazed by a bar at y = 3.6.
    Box({0.f, 3.9f, 70.f}, {4.f, 1.f, 1.f});
    std::vector<Vector3> lanes = sensor->GetFreewayPositions(sensor->GetMoverLocation(),
                                                             ObstacleAvoidance::GetMoverSensorSettings());
    AvoidanceInfo a = sensor->GetAvoidance();
    ASSERT_TRUE(a.Avoid);
    ASSERT_EQ(lanes.size(), 3u);
    Location there{a.Position, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    EXPECT_FALSE(sensor->IsObstacleInFront(there, ObstacleAvoidance::GetPlayerSensorSettings()));
    EXPECT_NE(std::find(lanes.begin(), lanes.end(), a.Position), lanes.end());
    EXPECT_NEAR(std::abs(a.Position.x), 3.f, 1e-4f);
}

TEST_F(Sensors, FreeLanesRetryAtShorterReach) {
    struct Case {
        float wallZ;      // a wall across the whole track this far ahead of the grid
        size_t lanes;
        float freeReach;  // the reach at which the lanes were found
    };
    const Case cases[] = {{200.f, 3, 100.f}, {80.f, 3, 60.f}, {40.f, 3, 20.f}, {12.f, 0, 0.f}};
    for (const Case& c : cases) {
        GameObject* wall = Box({0.f, 0.f, c.wallZ + 1.f}, {40.f, 40.f, 2.f});
        Location l = sensor->GetMoverLocation();
        std::vector<Vector3> lanes = sensor->GetFreewayPositions(l, ObstacleAvoidance::GetMoverSensorSettings());
        ASSERT_EQ(lanes.size(), c.lanes) << c.wallZ;
        for (const Vector3& p : lanes) {
            EXPECT_TRUE(sensor->TryPassthrough(p, l.Forward, c.freeReach)) << c.wallZ;
            if (c.freeReach < 100.f) {
                EXPECT_FALSE(sensor->TryPassthrough(p, l.Forward, c.freeReach + 40.f));
            }
        }
        if (c.lanes == 3) {
            // The three grid points nearest the rider, in grid order among equals: (±1, 1), (−1, −1).
            EXPECT_EQ(Rounded(lanes[0]), Vector3(-1.f, 1.f, 0.f));
            EXPECT_EQ(Rounded(lanes[1]), Vector3(1.f, 1.f, 0.f));
            EXPECT_EQ(Rounded(lanes[2]), Vector3(-1.f, -1.f, 0.f));
        } else {
            AvoidanceInfo a = sensor->GetAvoidance();  // nowhere to go: steer for its own position
            EXPECT_TRUE(a.Avoid);
            EXPECT_EQ(a.Position, rider->position());
        }
        Runtime::Destroy(wall);
        Runtime::ProcessDestroys();
        Physics::SyncTransforms();
    }
}

TEST_F(Sensors, CastsThatHitOnlyTheOwnRiderAreFree) {
    // The rider's own body, on the obstacle layer, around the start of the cast.
    GameObject* body = rider->gameObject();
    body->SetLayer(LayerMask::NameToLayer("Obstacles"));
    body->AddComponent<CapsuleCollider>();
    Physics::SyncTransforms();
    const Vector3 fwd{0.f, 0.f, 1.f};
    EXPECT_TRUE(sensor->TryPassthrough(rider->position(), fwd, 100.f));
    GameObject* rock = Box({0.f, 0.f, 30.f}, {2.f, 2.f, 2.f});
    EXPECT_FALSE(sensor->TryPassthrough(rider->position(), fwd, 100.f));  // own body and the rock
    EXPECT_TRUE(sensor->TryPassthrough(rider->position(), fwd, 20.f));
    // Only two hits are seen: with two own colliders in front of it, the rock goes unseen.
    GameObject* pack = GameObject::Create("Jetpack", rider);
    pack->SetLayer(LayerMask::NameToLayer("Obstacles"));
    pack->transform()->SetLocalPosition({0.f, 0.f, 1.f});
    pack->AddComponent<SphereCollider>();
    Physics::SyncTransforms();
    EXPECT_TRUE(sensor->TryPassthrough(rider->position(), fwd, 100.f));
    Runtime::Destroy(rock);
    Runtime::ProcessDestroys();
    // Other layers are not obstacles at all.
    Box({2.f, 0.f, 30.f}, {2.f, 2.f, 2.f}, "Default");
    EXPECT_TRUE(sensor->TryPassthrough({2.f, 0.f, 0.f}, fwd, 100.f));
}

TEST_F(Sensors, SafeWayIsOneCastAsLongAsTheGap) {
    Box({0.f, 0.f, 30.f}, {2.f, 2.f, 2.f});
    EXPECT_TRUE(sensor->IsSafeWay({0.f, 0.f, 0.f}, {0.f, 0.f, 25.f}));
    EXPECT_FALSE(sensor->IsSafeWay({0.f, 0.f, 0.f}, {0.f, 0.f, 35.f}));
    EXPECT_TRUE(sensor->IsSafeWay({3.f, 0.f, 0.f}, {3.f, 0.f, 60.f}));
}

TEST_F(Sensors, SortingTreatsNearDistancesAsEqualAndKeepsTheirOrder) {
    const std::vector<Vector3> points = {{0, 0, 1.f}, {0, 0, 1.1f}, {0, 0, 0.5f}, {0, 0, 3.f}, {0, 0, 1.05f}};
    std::vector<Vector3> sorted = sensor->GetSortedByDistance({0.f, 0.f, 0.f}, points);
    const std::vector<Vector3> want = {{0, 0, 0.5f}, {0, 0, 1.f}, {0, 0, 1.1f}, {0, 0, 1.05f}, {0, 0, 3.f}};
    EXPECT_EQ(sorted, want);
    EXPECT_FALSE(ObstacleAvoidance::SortByDistance(1.f, 1.19f));
    EXPECT_TRUE(ObstacleAvoidance::SortByDistance(1.f, 1.2f));
    EXPECT_FALSE(ObstacleAvoidance::SortByDistance(1.2f, 1.f));
}

TEST_F(Sensors, CentreLineFrameIsAbreastOfTheRider) {
    rider->SetPosition({4.f, -2.f, 10.f});
    center->SetPosition({0.f, 0.f, 25.f});
    Location m = sensor->GetMoverLocation();
    EXPECT_NEAR(Vec3::Distance(m.Position, {0.f, 0.f, 10.f}), 0.f, 1e-4f);
    Location p = sensor->GetPlayerLocation();
    EXPECT_EQ(p.Position, rider->position());
    EXPECT_EQ(p.Forward, center->forward());
}

}  // namespace aitest
