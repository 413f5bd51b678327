/*
 * Tests race movement from the easing curves up to the body that chases its agent. An agent steers
 * toward waypoints and carries a move target, which the rider body follows at a speed set by its
 * lag. Most tests place the objects by hand, set a fixed time step and call the movement methods
 * directly, so the expected numbers can be worked out on paper. Tracks are mostly straight along
 * +z, which leaves x as the pure sideways offset.
 */
#include <cmath>

#include "RaceFixture.h"
#include "game/race/Easing.h"
#include "game/race/FollowTarget.h"
#include "game/race/JetControl.h"
#include "game/race/OrientToTarget.h"

namespace racetest {

// The table follows 1 - (1 - t)^2 for quad, 1 - 2^(-10t) for expo, and for cubic 4t^3 in the first
// half. At t = 0.25 that gives 0.4375 for quad and 0.0625 for cubic.
TEST(Easing, CurvesAtKnownPoints) {
    struct Case { float t, quad, expo, cubic; };
    const Case cases[] = {
        {0.f, 0.f, 1.f - std::pow(2.f, 0.f), 0.f},
        {0.25f, 0.4375f, 1.f - std::pow(2.f, -2.5f), 0.0625f},
        {0.5f, 0.75f, 1.f - std::pow(2.f, -5.f), 0.5f},
        {0.75f, 0.9375f, 1.f - std::pow(2.f, -7.5f), 0.9375f},
        {1.f, 1.f, 1.f, 1.f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Easing::EaseOutQuad(c.t), c.quad, 1e-6f) << c.t;
        EXPECT_NEAR(Easing::EaseOutExpo(c.t), c.expo, 1e-6f) << c.t;
        EXPECT_NEAR(Easing::EaseInOutCubic(c.t), c.cubic, 1e-6f) << c.t;
    }
    EXPECT_EQ(Easing::EaseOutExpo(1.f), 1.f);  // exactly, not 1 - 2^-10
}

using Mover = RaceFixture;

// The waypoints lie at z = 0, 50 and 100. Reaching one moves the index on, but the last index is
// never passed; arrival there shows as IsStopMoving instead.
TEST_F(Mover, SwitchesWithinSwitchDistanceAndStaysAtLastIndex) {
    MakeStraightTrack(3, 50.f);
    auto* r = AddRacer(false, {0.f, 0.f, -20.f});
    WaypointsMover* m = r->Agent()->WaypointsMover();
    m->Move();
    EXPECT_EQ(m->GetWaypoint(), 0);  // 20 away, switchDistance 10
    r->Agent()->transform()->SetPosition({0.f, 0.f, -10.f});
    m->Move();
    EXPECT_EQ(m->GetWaypoint(), 1);  // exactly at the radius counts
    m->Move();
    EXPECT_EQ(m->GetWaypoint(), 1);  // one step per frame at most, and not there yet
    // 5 short of waypoint 1, so well inside the switch distance.
    r->Agent()->transform()->SetPosition({0.f, 0.f, 45.f});
    m->Move();
    EXPECT_EQ(m->GetWaypoint(), 2);
    r->Agent()->transform()->SetPosition({0.f, 0.f, 100.f});
    for (int i = 0; i < 3; ++i) m->Move();
    EXPECT_EQ(m->GetWaypoint(), 2);
    EXPECT_TRUE(m->IsStopMoving());
    // Inside the switch distance of 10 but not yet stopped: stopping uses a tighter radius than
    // switching.
    r->Agent()->transform()->SetPosition({0.f, 0.f, 94.9f});
    EXPECT_FALSE(m->IsStopMoving());  // 5.1 from the last waypoint
    EXPECT_FALSE(m->IsFinish());
    // Finishing stops the mover wherever it is, even at this spot, where distance alone did not.
    m->Finished();
    EXPECT_TRUE(m->IsStopMoving());
}

// The track turns right at waypoint 1, so any influence of waypoint 2 shows up in x.
TEST_F(Mover, LookAheadIsPlainBeyondFaceDistanceAndBlendsWithin) {
    MakeTrack({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}});
    auto* r = AddRacer(false, {0.f, 0.f, 0.f});
    WaypointsMover* m = r->Agent()->WaypointsMover();
    m->Move();  // reaches waypoint 0 -> target 1
    ASSERT_EQ(m->GetWaypoint(), 1);
    r->Agent()->transform()->SetPosition({0.f, 0.f, 50.f});  // 50 > faceDistance 35
    Vector3 d = m->RotatingDirection();
    EXPECT_NEAR(d.x, 0.f, 1e-6f);
    EXPECT_NEAR(d.z, 1.f, 1e-6f);
    r->Agent()->transform()->SetPosition({0.f, 0.f, 82.5f});  // 17.5 from waypoint 1: half of faceDistance
    d = m->RotatingDirection();
    // Waypoint 2 seen from z = 82.5 is 100 to the side and 17.5 ahead.
    Vector3 toNext = Vec3::Normalize(Vector3(100.f, 0.f, 17.5f));
    float w = Easing::EaseOutQuad(0.5f);
    // The weight is 0.75, so the result is about (0.739, 0, 0.379). The blend is linear and not
    // normalized again: its length is about 0.83, which callers must not take for 1.
    Vector3 expect = Vector3(0, 0, 1) + (toNext - Vector3(0, 0, 1)) * w;
    EXPECT_NEAR(d.x, expect.x, 1e-5f);
    EXPECT_NEAR(d.z, expect.z, 1e-5f);
}

using Agent = RaceFixture;

// Without the acceleration flag the speed stays at exactly 0. With it, ten seconds are enough to
// reach the maximum, and the exact comparison shows that the speed is clamped there.
TEST_F(Agent, BotSpeedStaysInsideZeroAndMaxSpeed) {
    MakeStraightTrack(2, 5000.f);
    auto* r = AddRacer(false, {0.f, 0.f, -100.f});
    WaypointsAgent* a = r->Agent();
    SetDelta(0.1f);
    for (int i = 0; i < 20; ++i) a->Move();
    EXPECT_EQ(a->CurrentSpeed(), 0.f);  // flag never set
    a->JetControl()->SetAcceleration(true);
    for (int i = 0; i < 100; ++i) a->Move();
    EXPECT_EQ(a->CurrentSpeed(), a->maxSpeed);
}

// The player's cap is maxSpeed * (0.5 + bonus). Steering fills the bonus within a second to its
// limit of 0.5, and going straight drains it at only 0.05 per second.
TEST_F(Agent, PlayerCapRisesWithTheSteeringBonusAndSinksSlowly) {
    MakeStraightTrack(2, 50000.f);
    auto* r = AddRacer(true, {0.f, 0.f, -100.f});
    WaypointsAgent* a = r->Agent();
    a->JetControl()->SetAcceleration(true);
    SetDelta(0.02f);
    for (int i = 0; i < 500; ++i) a->Move();
    EXPECT_FLOAT_EQ(a->CurrentSpeed(), a->maxSpeed * 0.5f);
    a->JetControl()->SetDirection({0.5f, 0.f, 0.f});
    for (int i = 0; i < 50; ++i) a->Move();  // one second of sideways steering
    EXPECT_NEAR(a->MaxSpeedMulty(), 0.5f, 1e-5f);
    // Four more seconds of steering must not push the bonus past 0.5; otherwise the value of 0.4
    // expected below would come out higher.
    for (int i = 0; i < 200; ++i) a->Move();
    EXPECT_FLOAT_EQ(a->CurrentSpeed(), a->maxSpeed);
    a->JetControl()->SetDirection({0.f, 0.f, 0.f});
    for (int i = 0; i < 100; ++i) a->Move();  // two seconds straight: -0.1
    EXPECT_NEAR(a->MaxSpeedMulty(), 0.4f, 1e-4f);
    // cut to the cap at once (the cap uses the bonus of the frame before: one step of 0.001 above)
    EXPECT_NEAR(a->CurrentSpeed(), a->maxSpeed * (0.9f + 0.05f * 0.02f), 1e-3f);
}

// Sideways counts by size, in either direction, from somewhere between 0.25 and 0.31. Vertically
// only downward counts, and depth does not count at all.
TEST_F(Agent, OnlySidewaysOrDownwardCommandsAboveThresholdRaiseTheBonus) {
    MakeStraightTrack(2, 50000.f);
    struct Case { Vector3 command; bool raises; };
    const Case cases[] = {
        {{0.f, 0.8f, 0.f}, false}, {{0.f, -0.8f, 0.f}, true}, {{0.25f, 0.f, 0.f}, false},
        {{0.31f, 0.f, 0.f}, true}, {{0.f, 0.f, 5.f}, false}, {{-2.f, 1.f, 0.f}, true},
    };
    SetDelta(0.02f);
    for (const auto& c : cases) {
        // A fresh racer per row, because a bonus left over from an earlier row sinks too slowly to
        // be gone.
        auto* r = AddRacer(true, {0.f, 0.f, -100.f});
        r->Agent()->JetControl()->SetDirection(c.command);
        for (int i = 0; i < 10; ++i) r->Agent()->Move();
        EXPECT_EQ(r->Agent()->MaxSpeedMulty() > 0.f, c.raises) << c.command.x << "," << c.command.y << "," << c.command.z;
    }
}

// Two agents differ only in the z of their command. The exact comparison after two seconds would
// also catch z leaking in indirectly, for instance through the length of the command.
TEST_F(Agent, DepthComponentOfTheCommandIsIgnored) {
    MakeStraightTrack(2, 5000.f);
    auto* a = AddRacer(false, {0.f, 0.f, -100.f});
    auto* b = AddRacer(false, {0.f, 0.f, -100.f});
    a->Agent()->JetControl()->SetDirection({0.6f, -0.3f, 0.f});
    b->Agent()->JetControl()->SetDirection({0.6f, -0.3f, 7.f});
    a->Agent()->JetControl()->SetAcceleration(true);
    b->Agent()->JetControl()->SetAcceleration(true);
    SetDelta(1.f / 60.f);
    for (int i = 0; i < 120; ++i) {
        a->Agent()->Move();
        b->Agent()->Move();
    }
    EXPECT_EQ(a->Agent()->MoveTarget()->position(), b->Agent()->MoveTarget()->position());
    EXPECT_EQ(a->Agent()->transform()->position(), b->Agent()->transform()->position());
}

// Releasing the stick ends the push but not the offset: the target drifts on by ever smaller steps
// and stays where it comes to rest.
TEST_F(Agent, SideVelocityDecaysAndTheTargetKeepsItsOffset) {
    MakeStraightTrack(2, 5000.f);
    auto* r = AddRacer(false, {0.f, 0.f, -100.f});
    WaypointsAgent* a = r->Agent();
    SetDelta(1.f / 60.f);
    a->JetControl()->SetDirection({1.f, 0.f, 0.f});
    for (int i = 0; i < 30; ++i) a->Move();
    float offset = a->MoveTarget()->position().x;
    EXPECT_GT(offset, 0.5f);
    a->JetControl()->SetDirection({0.f, 0.f, 0.f});
    float last = offset;
    // Larger than any real step, so the first comparison passes.
    float lastStep = 1e9f;
    for (int i = 0; i < 600; ++i) {
        a->Move();
        float x = a->MoveTarget()->position().x;
        EXPECT_GE(x, last - 1e-5f);
        EXPECT_LE(x - last, lastStep + 1e-6f);  // the drift shrinks
        lastStep = x - last;
        last = x;
    }
    EXPECT_LT(lastStep, 1e-3f);
    EXPECT_GT(last, offset);  // it keeps the offset (plus the decaying drift), never springs back
}

using Follower = RaceFixture;

// Speed depends on where the body is relative to the move target. Lagging by 6 or more adds half
// of the chase multiplier's extra, a small lag adds nothing, and being 6 or more ahead stops the
// body. Being 2 ahead costs only 1/32 of the speed: 38.75 instead of 40.
TEST_F(Follower, ChaseRuleByLag) {
    MakeStraightTrack(2, 5000.f);
    auto* r = AddRacer(false, {0.f, 0.f, 0.f});
    r->Agent()->SetCurrentSpeed(40.f);
    FollowTarget* f = r->System()->FollowTarget();
    Transform* body = r->System()->transform();
    Transform* target = r->Agent()->MoveTarget();
    struct Case { float bodyZ; float speed; };
    const float chase = 40.f * (1.f + 0.5f * (f->chaseSpeedMultiply - 1.f));
    const Case cases[] = {
        {0.f, 40.f},          // on the target: k = 0
        {-6.f, chase},        // lagging by dumpingDistance
        {-20.f, chase},       // lagging further
        {-2.f, 40.f},         // within half of dumpingDistance: k = 0
        {6.f, 0.f},           // ahead by dumpingDistance: waits
        {30.f, 0.f},
        {2.f, 40.f * 0.96875f},  // slightly ahead
    };
    for (const auto& c : cases) {
        body->SetPosition({0.f, 0.f, c.bodyZ});
        Vector3 v = f->UpdateVelocityRelativelyToDistance(target->position());
        EXPECT_NEAR(Vec3::Magnitude(v), c.speed, 1e-3f) << c.bodyZ;
        // A waiting body has zero velocity and so no direction to check. Otherwise it heads for
        // the orientation target, although its speed was judged by the move target.
        if (c.speed > 0.f) {
            Vector3 dir = Vec3::Normalize(r->Agent()->OrientationTarget()->position() - body->position());
            EXPECT_NEAR(Vec3::Dot(Vec3::Normalize(v), dir), 1.f, 1e-5f);
        }
    }
}

// Level flight has a pitch of 60, which is then held between 15 when climbing and 80 when diving.
// A target 90 degrees to the right rolls the body by -30, one to the left by 30.
TEST_F(Follower, OrientationPitchAndRollRules) {
    MakeStraightTrack(2, 5000.f);
    auto* r = AddRacer(false, {0.f, 0.f, 0.f});
    OrientToTarget* o = r->System()->OrientToTarget();
    Transform* body = r->System()->transform();
    Transform* ot = r->Agent()->OrientationTarget();
    struct Case { Vector3 target; float pitch, roll; };
    const Case cases[] = {
        {{0.f, 0.f, 12.f}, 60.f, 0.f},      // straight ahead
        {{12.f, 0.f, 0.f}, 60.f, -30.f},    // 90° yaw to the right
        {{-12.f, 0.f, 0.f}, 60.f, 30.f},
        {{0.f, 100.f, 1.f}, 15.f, 0.f},     // steep climb: pitch clamped at 15
        {{0.f, -100.f, 1.f}, 80.f, 0.f},    // steep dive: 80
    };
    body->SetPosition({0.f, 0.f, 0.f});
    for (const auto& c : cases) {
        ot->SetPosition(c.target);
        Quaternion side = o->SideRotation(o->LookRotation());
        Vector3 e = Quat::ToEuler(side);
        // Brings angles into the signed range of the table: 330 becomes -30.
        auto norm = [](float a) { return a > 180.f ? a - 360.f : a; };
        EXPECT_NEAR(norm(e.x), c.pitch, 0.05f) << c.target.x << "," << c.target.y << "," << c.target.z;
        EXPECT_NEAR(norm(e.z), c.roll, 0.05f) << c.target.x << "," << c.target.y << "," << c.target.z;
    }
}

TEST_F(Follower, ObstacleHitSlowsAndPushesBackAlongTheTrack) {
    MakeStraightTrack(2, 500.f);
    auto* r = AddRacer(false, {0.f, 0.f, 5.f});
    // From z = 5 the first waypoint is within reach, so this makes waypoint 1 the target and the
    // track direction +z.
    r->Agent()->WaypointsMover()->Move();  // target waypoint 1 (0, 0, 500)
    r->Agent()->transform()->SetPosition({0.f, 0.f, 100.f});
    r->Agent()->SetCurrentSpeed(40.f);
    // Off the centre line on purpose: x and y must survive the hit, which shows that the push
    // follows the track and not the line to the agent.
    r->System()->transform()->SetPosition({1.f, 2.f, 101.f});
    // The first argument scales the speed, 40 * 0.5 = 20. The second moves both agent and body
    // back by 3, so the gap between them stays the same.
    r->System()->OnPlayerCollidedWithObstacle(0.5f, 3.f);
    EXPECT_FLOAT_EQ(r->Agent()->CurrentSpeed(), 20.f);
    EXPECT_TRUE(Vec3::Approx(r->Agent()->transform()->position(), {0.f, 0.f, 97.f}));
    EXPECT_TRUE(Vec3::Approx(r->System()->transform()->position(), {1.f, 2.f, 98.f}));
}

}  // namespace racetest
