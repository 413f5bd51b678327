#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {
class Particles : public rendertest::NullRender {
protected:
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
        ps->startLifetime = 100.f;
        ps->duration = 100.f;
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
    ps->bursts = {{0.5f, 7}, {0.f, 3}};
    ps->Stop();
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 3);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Simulate(0.5f);  // wraps: the next loop's first burst
    EXPECT_EQ(ps->particleCount(), 13);
}

TEST_F(Particles, EmissionScaleThinsRateAndBurstsButKeepsEveryBurst) {
    struct Case {
        float scale;
        int burst;
        float rate;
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
    ps->Simulate(1.f);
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
    auto widest = [&] {
        float cosMin = 1.f;
        for (const Particle& p : ps->particles())
            cosMin = std::min(cosMin, Vec3::Dot(Vec3::Normalize(p.velocity), Vec3::forward));
        return std::acos(cosMin) * Mathf::Rad2Deg;
    };
    ps->coneAngle = 10.f;
    ps->Emit(300);
    EXPECT_LE(widest(), 10.01f);
    EXPECT_GT(widest(), 8.f);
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
    EXPECT_NEAR(ps->particleCount(), 5, 1);
    FrameLoop::Step(20, 1.f / 60.f);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->gameObject()->activeSelf());
}

TEST_F(Particles, ChildSystemsPlayStopAndClearWithTheParent) {
    auto* parent = Make("parent");
    auto* child = Make("child", parent->transform());
    for (auto* p : {parent, child}) {
        p->playOnAwake = false;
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
        ps->transform()->SetPosition({5, 0, 0});
        ps->shape = c.shape;
        ps->radius = 1.f;
        ps->boxSize = {2, 2, 2};
        ps->coneAngle = 30.f;
        ps->Emit(200);
        for (auto& p : ps->particles()) {
            Vector3 local = p.position - Vector3(5, 0, 0);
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
}  // namespace
