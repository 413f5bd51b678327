/*
 * Drives ParticleSystem components without drawing a frame and checks particle counts, positions,
 * velocities, sizes and colours. Time advances either through FrameLoop::Step, which runs the
 * whole world in frames of 1/60 s, or through Simulate on one system; Emit adds particles at once,
 * with no time passing. Tests with several cases reset the world before each, while the static
 * emission scale and the random seed are set by the tests that depend on them. The last test also
 * fakes camera passes on a CullGroup to switch an emitter between seen and unseen.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/CullGroup.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {
class Particles : public rendertest::NullRender {
protected:
    // Tests that call ResetWorld make a new system after it instead of carrying the pointer
    // across.
    ParticleSystem* Make(const char* name = "ps", Transform* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
    }
};

TEST_F(Particles, RateOverTimeEmitsThatManyPerSecond) {
    struct Case {
        float rate;
        float seconds;
        int expected;
    } cases[] = {{10.f, 1.f, 10}, {60.f, 0.5f, 30}, {2.5f, 2.f, 5}, {0.f, 1.f, 0}};
    for (auto& c : cases) {
        FrameLoop::ResetWorld();
        auto* ps = Make();
        ps->rateOverTime = c.rate;
        // Lifetime and duration both outlast the longest run of 2 s, so no particle dies and no
        // loop wraps: the live count equals the number emitted.
        ps->startLifetime = 100.f;
        ps->duration = 100.f;
        // Rounds to whole frames: 0.5 s gives 30 frames, and at 60 per second that is 30
        // particles. The tolerance of 1 below absorbs the rounding of summed 1/60 steps.
        int frames = (int)std::lround(c.seconds * 60.f);
        FrameLoop::Step(frames, 1.f / 60.f);
        EXPECT_NEAR(ps->particleCount(), c.expected, 1) << c.rate;
    }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    auto* ps = Make();
    ps->rateOverTime = 0.f;
    ps->startLifetime = 0.5f;
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 20);
    // The ages reached are 0.49 and then 0.51, one on each side of the 0.5 s lifetime.
    ps->Simulate(0.49f);
    EXPECT_EQ(ps->particleCount(), 20);
    ps->Simulate(0.02f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, BurstsFireOncePerLoopAtTheirTime) {
    auto* ps = Make();
    ps->rateOverTime = 0.f;
    ps->startLifetime = 100.f;
    ps->duration = 1.f;
    // Listed out of time order on purpose for the check: the burst at 0 must still come first,
    // giving 3 and then 3 + 7 = 10.
    ps->bursts = {{0.5f, 7}, {0.f, 3}};
    // Restarts the system now that its bursts are set, so the run begins at time 0 with them in
    // place.
    ps->Stop();
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 3);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 10);
    // Total time is 1.1 s, which is 0.1 s into the second loop: the burst at 0 fires again (10 +
    // 3), the one at 0.5 is not yet due.
    ps->Simulate(0.5f);  // wraps: the next loop's first burst
    EXPECT_EQ(ps->particleCount(), 13);
}

TEST_F(Particles, EmissionScaleThinsRateAndBurstsButKeepsEveryBurst) {
    struct Case {
        float scale;
        int burst;
        float rate;
        // The scale applies to both parts: 0.5 gives 4 of the 8 plus 10 of the 20, so 14. A
        // quarter of a burst of 3 is 0.75, which counts as 1, plus 10 from the rate makes 11.
        int expected;  // after one second: the burst plus the rate
    } cases[] = {{1.f, 8, 20.f, 28}, {0.5f, 8, 20.f, 14}, {0.5f, 1, 0.f, 1}, {0.25f, 3, 40.f, 11}};
    for (auto& c : cases) {
        FrameLoop::ResetWorld();
        ParticleSystem::emissionScale = c.scale;
        auto* ps = Make();
        ps->rateOverTime = c.rate;
        ps->startLifetime = 100.f;
        ps->duration = 100.f;
        ps->bursts = {{0.f, c.burst}};
        ps->Stop();
        ps->Play();
        FrameLoop::Step(60, 1.f / 60.f);
        EXPECT_NEAR(ps->particleCount(), c.expected, 1) << c.scale << " " << c.burst;
    }
    // The scale is static and outlives the world reset, so leaving it changed would thin the
    // emission of later tests in the same process.
    ParticleSystem::emissionScale = 1.f;
}

TEST_F(Particles, GravityAndSizeAndColourOverLifetime) {
    auto* ps = Make();
    ps->rateOverTime = 0.f;
    ps->startSpeedMin = ps->startSpeedMax = 0.f;
    ps->gravityModifier = 1.f;
    ps->startLifetime = 2.f;
    ps->startSize = 2.f;
    ps->sizeOverLifetime.keys = {{0.f, 1.f}, {1.f, 0.f}};
    ps->colorOverLifetime.keys = {{0.f, Color(1, 1, 1, 1)}, {1.f, Color(1, 1, 1, 0)}};
    ps->Emit(1);
    // One second is half of the 2 s lifetime, so both curves are read at 0.5: size 2 * 0.5 = 1 and
    // alpha 0.5. With no start speed, the vertical velocity is gravity alone.
    ps->Simulate(1.f);
    // An assert, because the next line indexes the first particle.
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-4f);
    EXPECT_NEAR(ps->SizeOf(p), 1.f, 1e-5f);
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 1e-5f);
}

// A particle just emitted shows the start size and colour, whatever the curves say at age 0; from its
// first step on it follows them.
TEST_F(Particles, JustEmittedShowsTheStartSizeAndColour) {
    auto* ps = Make();
    ps->rateOverTime = 0.f;
    ps->startLifetime = 1.f;
    ps->startSize = 3.f;
    ps->startColor = Color(1.f, 0.5f, 0.25f, 1.f);
    ps->sizeOverLifetime.keys = {{0.f, 0.f}, {1.f, 1.f}};
    ps->colorOverLifetime.keys = {{0.f, Color(0, 0, 0, 0)}, {1.f, Color(1, 1, 1, 1)}};
    ps->Emit(1);
    const Particle& p = ps->particles()[0];
    EXPECT_FLOAT_EQ(ps->SizeOf(p), 3.f);
    EXPECT_FLOAT_EQ(ps->ColorOf(p).g, 0.5f);
    // Age 0.25 of 1 s: the curves now multiply the start values, giving size 3 * 0.25 and green
    // 0.5 * 0.25.
    ps->Simulate(0.25f);
    const Particle& q = ps->particles()[0];
    EXPECT_NEAR(ps->SizeOf(q), 0.75f, 1e-5f);
    EXPECT_NEAR(ps->ColorOf(q).g, 0.125f, 1e-5f);
    EXPECT_NEAR(ps->ColorOf(q).a, 0.25f, 1e-5f);
}

// A cone widened between two emissions spreads the later particles wider: the spread follows the angle.
TEST_F(Particles, AConeWidenedMidwaySpreadsWider) {
    auto* ps = Make();
    ps->rateOverTime = 0.f;
    ps->shape = EmitterShape::Cone;
    ps->radius = 1.f;
    // Largest angle in degrees between a velocity and forward. The smallest cosine belongs to the
    // widest angle; starting from 1 means no particles would give 0 degrees.
    auto widest = [&] {
        float cosMin = 1.f;
        for (const Particle& p : ps->particles())
            cosMin = std::min(cosMin, Vec3::Dot(Vec3::Normalize(p.velocity), Vec3::forward));
        return std::acos(cosMin) * Mathf::Rad2Deg;
    };
    ps->coneAngle = 10.f;
    // The upper bound holds for each particle, with 0.01 degrees for rounding. The lower one is
    // statistical and needs enough samples for some to land near the rim.
    ps->Emit(300);
    EXPECT_LE(widest(), 10.01f);
    EXPECT_GT(widest(), 8.f);
    // Removes the narrow batch so that the next measurement covers only particles emitted at 60
    // degrees.
    ps->Clear(false);
    ps->coneAngle = 60.f;
    ps->Emit(300);
    EXPECT_LE(widest(), 60.01f);
    EXPECT_GT(widest(), 50.f);
}

TEST_F(Particles, NonLoopingSystemStopsAndDeactivatesWhenFinished) {
    auto* ps = Make();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 20.f;
    ps->startLifetime = 0.25f;
    ps->stopAction = StopAction::Disable;
    FrameLoop::Step(30, 1.f / 60.f);  // 0.5 s
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->gameObject()->activeSelf());  // still has particles
    // Of the 10 particles emitted in 0.5 s at 20 per second, those from the last 0.25 s are still
    // alive, about 5.
    EXPECT_NEAR(ps->particleCount(), 5, 1);
    // A third of a second outlasts the 0.25 s lifetime, so the last particle dies and only then
    // does the stop action deactivate the object.
    FrameLoop::Step(20, 1.f / 60.f);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->gameObject()->activeSelf());
}

TEST_F(Particles, ChildSystemsPlayStopAndClearWithTheParent) {
    auto* parent = Make("parent");
    auto* child = Make("child", parent->transform());
    for (auto* p : {parent, child}) {
        p->playOnAwake = false;
        // Stops each system by itself, so the child can be playing below only because the parent's
        // Play reached it.
        p->Stop(false);
        p->rateOverTime = 30.f;
        p->startLifetime = 10.f;
    }
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    FrameLoop::Step(30, 1.f / 60.f);
    EXPECT_GT(child->particleCount(), 10);
    parent->Stop();
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_TRUE(parent->IsAlive());  // particles remain
    parent->Clear();
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FALSE(parent->IsAlive());
}

TEST_F(Particles, SeededRunsRepeatExactly) {
    auto run = [&] {
        FrameLoop::ResetWorld();
        // Seeded before the system exists, so every random draw of the run comes from the same
        // sequence.
        Random::InitState(42);
        auto* ps = Make();
        ps->shape = EmitterShape::Cone;
        ps->startSpeedMin = 1.f;
        ps->startSpeedMax = 5.f;
        ps->rateOverTime = 50.f;
        FrameLoop::Step(40, 1.f / 60.f);
        std::vector<Vector3> pos;
        for (auto& p : ps->particles()) pos.push_back(p.position);
        return pos;
    };
    auto a = run(), b = run();
    // Two empty runs would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(Particles, ShapesEmitInsideTheirVolume) {
    struct Case {
        EmitterShape shape;
    } cases[] = {{EmitterShape::Cone}, {EmitterShape::Sphere}, {EmitterShape::Box}};
    for (auto& c : cases) {
        FrameLoop::ResetWorld();
        auto* ps = Make();
        // Away from the origin, so a shape that ignored the emitter's position would fail the
        // bounds.
        ps->transform()->SetPosition({5, 0, 0});
        ps->shape = c.shape;
        ps->radius = 1.f;
        ps->boxSize = {2, 2, 2};
        ps->coneAngle = 30.f;
        ps->Emit(200);
        for (auto& p : ps->particles()) {
            Vector3 local = p.position - Vector3(5, 0, 0);
            // One bound serves all the shapes: radius 1, or half of a box side of 2. No time has
            // passed since Emit, so these are the starting positions.
            EXPECT_LE(std::fabs(local.x), 1.0001f);
            EXPECT_LE(std::fabs(local.y), 1.0001f);
            EXPECT_LE(std::fabs(local.z), 1.0001f);
            if (c.shape == EmitterShape::Cone) {
                // within 30 degrees of +Z
                EXPECT_GE(Vec3::Dot(Vec3::Normalize(p.velocity), Vec3::forward), std::cos(30.f * Mathf::Deg2Rad) - 1e-4f);
            }
        }
    }
}
// A rider whose emitter hangs two bones below its rig root: while its group is unseen the emitter
// starts particles from the rig root and the offset it had when the group went out of view.
TEST_F(Particles, AnUnseenRigEmitsWhereItsBonesAre) {
    auto* rider = GameObject::Create("rider");
    auto* group = rider->AddComponent<CullGroup>();
    Transform* rig = GameObject::Create("rig", rider->transform())->transform();
    rig->SetLocalPosition({0.f, -1.f, 0.f});
    rig->SetLocalScale(Vector3{2.f});
    Transform* bone = GameObject::Create("bone", rig)->transform();
    bone->SetLocalPosition({0.3f, 0.8f, -0.2f});
    bone->SetLocalRotation(Quat::Euler({10.f, 40.f, 0.f}));
    Transform* tip = GameObject::Create("tip", bone)->transform();
    tip->SetLocalPosition({0.f, 0.f, -0.25f});
    tip->SetLocalRotation(Quat::Euler({0.f, 0.f, 30.f}));
    auto* ps = tip->gameObject()->AddComponent<ParticleSystem>();
    ps->shape = EmitterShape::Box;
    // A box without extent puts each particle exactly at the emitter, so the start position can be
    // compared with the tip itself.
    ps->boxSize = Vector3{0.f};
    ps->rateOverTime = 0.f;
    ps->startLifetime = 100.f;
    ps->EmitFromWhileUnseen(group, rig);
    uint64_t pass = 0;
    // Each call is a new pass number. A group culled in its latest tested pass has both numbers
    // equal; in view, culledPass keeps its old value and falls behind.
    auto cameraPass = [&](bool inView) {
        group->testedPass = ++pass;
        if (!inView) group->culledPass = pass;
    };
    // Emits one particle and checks it starts at the tip, heading along the tip's forward.
    auto emitsAtTheTip = [&](const char* when) {
        ps->Emit(1);
        const Particle& p = ps->particles().back();
        // Scaling forward by the particle's own speed leaves only the direction to be compared.
        const Vector3 at = tip->position(), ahead = tip->forward() * Vec3::Magnitude(p.velocity);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(p.position[i], at[i], 1e-4f) << when;
            EXPECT_NEAR(p.velocity[i], ahead[i], 1e-4f) << when;
        }
    };
    cameraPass(true);
    emitsAtTheTip("in view");
    cameraPass(false);
    struct Move {
        const char* what;
        Vector3 position, euler;
    } moves[] = {{"unseen, first", Vector3{0.f}, Vector3{0.f}},
                 {"unseen, rider moved", {5.f, 2.f, -30.f}, {0.f, 90.f, 0.f}},
                 {"unseen, rider moved and rolled", {-4.f, 7.f, 12.f}, {20.f, -35.f, 50.f}}};
    for (const Move& m : moves) {
        // Moves the rider above the rig root, so the offset from root to tip stays the same and
        // the tip's true pose remains the expected one.
        rider->transform()->SetPositionAndRotation(m.position, Quat::Euler(m.euler));
        emitsAtTheTip(m.what);
    }
    // What the offset cannot follow drops it: the emitter's own move, a re-parenting.
    tip->SetLocalPosition({0.1f, 0.2f, 0.3f});
    emitsAtTheTip("unseen, tip moved");
    Transform* other = GameObject::Create("other", rig)->transform();
    other->SetLocalPosition({-0.6f, 0.4f, 0.f});
    tip->SetParent(other, false);
    emitsAtTheTip("unseen, tip re-hung");
    // Seen again, bones move freely.
    cameraPass(true);
    bone->SetLocalRotation(Quat::Euler({-30.f, 0.f, 15.f}));
    emitsAtTheTip("in view again");
    // Unseen, the bones are taken to hold still (their animator skips the pose): a bone moved
    // anyway is not followed.
    cameraPass(false);
    emitsAtTheTip("unseen once more");
    // The tip in the rig's space before the bone turns; mapped back through the moved rig, it
    // gives the place where a held offset must start the particle.
    const Vector3 before = rig->InverseTransformPoint(tip->position());
    other->SetLocalRotation(Quat::Euler({45.f, 10.f, 0.f}));
    rider->transform()->SetPosition({1.f, 2.f, 3.f});
    ps->Emit(1);
    const Vector3 kept = rig->TransformPoint(before), started = ps->particles().back().position;
    // Makes sure the turned bone really carried the tip away from the held place, or the
    // comparison below could not tell the two apart.
    EXPECT_GT(Vec3::Magnitude(tip->position() - kept), 0.05f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(started[i], kept[i], 1e-4f);
    // Dropped: emits from its own pose whatever the group.
    ps->EmitFromWhileUnseen(nullptr, nullptr);
    cameraPass(false);
    // The same kind of bone turn that was ignored above must now be followed, although the group
    // is still culled.
    other->SetLocalRotation(Quat::Euler({0.f, 60.f, 0.f}));
    emitsAtTheTip("let go");
}
}  // namespace
