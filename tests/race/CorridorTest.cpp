#include "RaceFixture.h"
#include "game/race/Block.h"
#include "game/race/JetControl.h"

namespace racetest {

using Corridors = RaceFixture;

namespace {
// A straight stretch along +z as one block with waypoints every 50 units.
Block* MakeBlock(Transform* root, float z0, float z1, Corridor corridor) {
    GameObject* go = GameObject::Create("Block", root);
    auto* b = go->AddComponent<Block>();
    b->corridor = corridor;
    for (float z = z0; z < z1; z += 50.f) {
        GameObject* w = GameObject::Create("Waypoint", go->transform());
        w->transform()->SetPosition({0.f, 0.f, z});
        b->waypoints.push_back(w->transform());
    }
    return b;
}
}  // namespace

// Open track, then a tunnel: a rider pressing hard toward a corner stays inside each corridor, and
// the tunnel pulls it in as soon as its target waypoint lies inside.
TEST_F(Corridors, MoveTargetStaysInsideOpenTrackAndTunnel) {
    GameObject* track = GameObject::Create("Track");
    Block* open = MakeBlock(track->transform(), 0.f, 400.f, {10.f, 5.5f});
    Block* tube = MakeBlock(track->transform(), 400.f, 800.f, {5.f, 5.f});
    std::vector<Transform*> wps;
    open->AppendWaypoints(wps);
    const int firstTunnelWaypoint = (int)wps.size();
    tube->AppendWaypoints(wps);
    waypoints.Initialize(nullptr, wps);

    struct Case { Vector3 command; float signX, signY; };
    const Case cases[] = {{{4.f, 3.f, 0.f}, 1.f, 1.f}, {{-4.f, -3.f, 0.f}, -1.f, -1.f}, {{6.f, 0.f, 0.f}, 1.f, 0.f}};
    SetDelta(1.f / 60.f);
    for (const Case& c : cases) {
        auto* r = AddRacer(true, {0.f, 0.f, -20.f}, false);
        WaypointsAgent* a = r->Agent();
        a->WaypointsMover()->Initialize(&waypoints);
        a->JetControl()->SetAcceleration(true);
        a->JetControl()->SetDirection(c.command);
        float maxOpenX = 0.f, maxOpenY = 0.f, maxTunnel = 0.f;
        bool reachedTunnel = false;
        for (int i = 0; i < 60 * 30 && a->Waypoint() < firstTunnelWaypoint + 5; ++i) {
            a->WaypointsMover()->Move();
            a->Move();
            Vector3 local = a->transform()->InverseTransformPoint(a->MoveTarget()->position());
            if (a->Waypoint() < firstTunnelWaypoint) {
                maxOpenX = std::max(maxOpenX, std::abs(local.x));
                maxOpenY = std::max(maxOpenY, std::abs(local.y));
            } else {
                reachedTunnel = true;
                maxTunnel = std::max({maxTunnel, std::abs(local.x), std::abs(local.y)});
                EXPECT_LE(std::abs(local.x), 5.f + 1e-3f);
                EXPECT_LE(std::abs(local.y), 5.f + 1e-3f);
            }
            EXPECT_LE(std::abs(local.x), 10.f + 1e-3f);
            EXPECT_LE(std::abs(local.y), 5.5f + 1e-3f);
        }
        EXPECT_TRUE(reachedTunnel);
        // It pressed against the edges, so the bounds above were what held it.
        EXPECT_NEAR(maxOpenX, 10.f, 1e-3f) << c.command.x;
        if (c.signY != 0.f) { EXPECT_NEAR(maxOpenY, 5.5f, 1e-3f); }
        EXPECT_NEAR(maxTunnel, 5.f, 1e-3f);
        // Steering back leaves the edge at once: the outward side speed was dropped at the wall.
        Vector3 before = a->transform()->InverseTransformPoint(a->MoveTarget()->position());
        a->JetControl()->SetDirection(-c.command);
        for (int i = 0; i < 6; ++i) {
            a->WaypointsMover()->Move();
            a->Move();
        }
        Vector3 after = a->transform()->InverseTransformPoint(a->MoveTarget()->position());
        ASSERT_FALSE(a->WaypointsMover()->IsStopMoving());
        EXPECT_LT(after.x * c.signX, before.x * c.signX - 0.05f);
        r->gameObject()->SetActive(false);
    }
}

// Waypoints that belong to no block leave the offset unbounded.
TEST_F(Corridors, WaypointsOutsideBlocksAreUnbounded) {
    MakeStraightTrack(2, 5000.f);
    EXPECT_GT(waypoints.CorridorAt(0).halfWidth, 1e6f);
    auto* r = AddRacer(false, {0.f, 0.f, -100.f});
    r->Agent()->JetControl()->SetDirection({5.f, 0.f, 0.f});
    SetDelta(1.f / 60.f);
    for (int i = 0; i < 600; ++i) r->Agent()->Move();
    EXPECT_GT(r->Agent()->MoveTarget()->position().x, 20.f);
}

}  // namespace racetest
