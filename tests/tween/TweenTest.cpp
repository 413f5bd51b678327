/*
 * Drives the tween engine through whole frames: a test starts a tween on a getter and setter over
 * a local variable, lets FrameLoop advance it by fixed time steps, then compares the value, the
 * callback counts or the state of the handle. Running tweens and the frame clock are global, which
 * is why the frame-based tests share a fixture that resets the world. The easing curves and
 * InlineFunction are tested directly, without frames. Most steps are 0.25 s, which a float holds
 * exactly, so many results can be compared without a tolerance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/tween/Tween.h"
#include "support/CountingAllocator.h"

using namespace engine;

namespace {
// The closures refer to locals of the test body, which are gone by the time TearDown runs. No
// frame may run between the end of the body and the reset, or a tween still active would write
// through a dangling reference.
class Tweening : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetWorld(); }
    void TearDown() override { FrameLoop::ResetWorld(); }
};

// Runs a float tween 0 -> 10 and returns the value after each frame of dt.
std::vector<float> Samples(Tween t, float& value, int frames, float dt = 0.25f) {
    // The handle is not used, since the tween advances with the frames whether or not anyone holds
    // it. Callers may pass {}; what matters is that `value` is the variable their setter writes.
    std::vector<float> out;
    (void)t;
    for (int i = 0; i < frames; ++i) {
        FrameLoop::RunFrame(dt);
        out.push_back(value);
    }
    return out;
}
}  // namespace

TEST(Ease, ValuesAtSamplePoints) {
    struct Case {
        Ease ease;
        float u, expected;
    };
    // Expected values follow from the curve formulas: InOutQuad at 0.75 is 1 - 2 * 0.25^2 = 0.875,
    // and OutBounce at 0.2 is still on its first arc, 7.5625 * 0.2^2 = 0.3025. The in-out curves
    // are sampled on both sides of 0.5 because each half has its own formula, and OutExpo at 0.999
    // must still be just short of 1.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},           {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},           {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},       {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},     {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutStrong, 0.5f, 0.96875f},      {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutExpo, 0.999f, 0.9990166f},    {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.14644662f},  {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.09968184f}, {Ease::InOutBack, 0.75f, 1.0996819f},
        {Ease::OutBounce, 0.5f, 0.765625f},     {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.9f, 0.988125f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.u, 1.f), c.expected, 2e-6f) << (int)c.ease << " at " << c.u;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so it covers the curves declared from Linear to OutBounce; one
    // added after OutBounce needs a new upper bound here.
    for (int e = (int)Ease::Linear; e <= (int)Ease::OutBounce; ++e) {
        EXPECT_NEAR(Easing::Evaluate((Ease)e, 0.f, 2.f), 0.f, 1e-6f) << e;
        // Exact on purpose: with a factor of exactly 1 at the end, a tween can land on its target
        // without a rounding error.
        EXPECT_EQ(Easing::Evaluate((Ease)e, 2.f, 2.f), 1.f) << e;
    }
    EXPECT_EQ(Easing::Evaluate(Ease::OutQuad, 0.f, 0.f), 1.f);                    // no duration: at the end
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f, 1.f), 1.05f);                 // overshoots
    EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, 0.5f, 1.f, 0.f), 0.875f, 1e-6f);  // no overshoot: cubic
}

TEST_F(Tweening, LinearValueOverFramesAndCallbackOrder) {
    float v = 0.f;
    std::vector<std::string> log;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f)
        .SetEase(Ease::Linear)
        .OnStart([&] { log.push_back("start@" + std::to_string(Time::FrameCount())); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    auto values = Samples({}, v, 5);
    // The fourth frame reaches 1 s and ends the tween. The fifth shows that the value stays at 10,
    // and the log below that no further update is reported.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 5.f, 7.5f, 10.f, 10.f}));
    // "start@1" relies on the reset in SetUp: the first frame after it has count 1. In the last
    // frame the order is update, step, complete, kill, so a completion handler already sees the
    // final value.
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "update", "update", "update", "update", "step",
                                             "complete", "kill"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, DefaultEaseIsOutQuad) {
    float v = 0.f;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f);
    // Half the duration gives 1 - 0.5^2 = 0.75 of the way, 7.5; a linear tween would stand at 5.
    FrameLoop::Step(2, 0.25f);
    EXPECT_FLOAT_EQ(v, 7.5f);
}

TEST_F(Tweening, DelayPassesTheExcessOnAndStartIsReadAfterTheDelay) {
    float v = 0.f;
    int started = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f)
        .SetEase(Ease::Linear)
        .SetDelay(0.3f)
        .OnStart([&] { ++started; });
    FrameLoop::RunFrame(0.25f);
    EXPECT_EQ(started, 0);
    v = 5.f;                     // moved during the delay: the tween starts from here
    FrameLoop::RunFrame(0.25f);  // delay ends with 0.2 s to spare
    EXPECT_EQ(started, 1);
    // The two frames add up to 0.5 s, 0.2 s past the delay. That excess already counts as tween
    // time: from 5 towards 10, a fifth of the way is 6.
    EXPECT_NEAR(v, 5.f + 5.f * 0.2f, 1e-5f);
    FrameLoop::Step(4, 0.25f);
    EXPECT_FLOAT_EQ(v, 10.f);
}

TEST_F(Tweening, LoopTypesTable) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> expected;
    };
    // At 1 s, where two loops meet, the value belongs to the loop that begins: Restart shows 0
    // there, not 10. The last loop has no successor, so it ends on its own end value. Incremental
    // starts its second loop where the first one stopped and runs 10 to 20.
    const Case cases[] = {
        {LoopType::Restart, 2, {2.5f, 5.f, 7.5f, 0.f, 2.5f, 5.f, 7.5f, 10.f, 10.f}},
        {LoopType::Yoyo, 2, {2.5f, 5.f, 7.5f, 10.f, 7.5f, 5.f, 2.5f, 0.f, 0.f}},
        {LoopType::Yoyo, 3, {2.5f, 5.f, 7.5f, 10.f, 7.5f, 5.f, 2.5f, 0.f, 2.5f}},
        {LoopType::Incremental, 2, {2.5f, 5.f, 7.5f, 10.f, 12.5f, 15.f, 17.5f, 20.f, 20.f}},
    };
    for (const auto& c : cases) {
        FrameLoop::ResetWorld();
        float v = 0.f;
        int steps = 0, completes = 0;
        Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        auto values = Samples({}, v, 9);
        EXPECT_EQ(values, c.expected) << "type " << (int)c.type << " loops " << c.loops;
        // Nine frames make 2.25 s, so two loops have ended in each case of the table. The
        // three-loop case is then a quarter into its last leg, at 2.5, and has not completed.
        EXPECT_EQ(steps, std::min(c.loops, 2)) << (int)c.type;
        EXPECT_EQ(completes, c.loops <= 2 ? 1 : 0);
    }
}

TEST_F(Tweening, LongFrameCarriesOverSeveralLoops) {
    float v = 0.f;
    int steps = 0, updates = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 0.1f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart)
        .OnUpdate([&] { ++updates; })
        .OnStepComplete([&] { ++steps; });
    // Steps are reported per loop finished, updates once per frame. The half loop left over puts
    // the value at 5; the tolerance allows for 0.1 not being exact in binary.
    FrameLoop::RunFrame(0.25f);  // 2.5 loops in one update
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(updates, 1);
    EXPECT_NEAR(v, 5.f, 1e-3f);
}

TEST_F(Tweening, InfiniteLoopsNeverComplete) {
    float v = 0.f;
    int completes = 0, steps = 0;
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.5f)
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    // Ten seconds hold 20 loops of 0.5 s, hence 20 steps.
    FrameLoop::Step(40, 0.25f);
    t.Complete();  // ignored
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(steps, 20);
    // Kill(true) normally completes the tween first. An endless one has no end value to jump to,
    // so OnComplete must stay silent here too.
    t.Kill(true);  // infinite: no completion, only the kill
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, IntsRoundHalfToEven) {
    struct Case {
        int end;
        std::vector<int> expected;
    };
    // Ties go to the even neighbour: 2.5 gives 2 and 7.5 gives 8, with the same magnitudes for
    // negative values. The row ending at 3 mixes in plain rounding: 0.75, 1.5, 2.25 and 3 become
    // 1, 2, 2 and 3.
    const Case cases[] = {{10, {2, 5, 8, 10}}, {-10, {-2, -5, -8, -10}}, {3, {1, 2, 2, 3}}};
    for (const auto& c : cases) {
        FrameLoop::ResetWorld();
        int v = 0;
        std::vector<int> got;
        Tweens::To([&] { return v; }, [&](int x) { v = x; }, c.end, 1.f).SetEase(Ease::Linear);
        for (int i = 0; i < 4; ++i) {
            FrameLoop::RunFrame(0.25f);
            got.push_back(v);
        }
        EXPECT_EQ(got, c.expected) << c.end;
    }
}

TEST_F(Tweening, RealTimeTweensRunWhilePaused) {
    float game = 0.f, real = 0.f;
    Tweens::To([&] { return game; }, [&](float x) { game = x; }, 1.f, 1.f).SetEase(Ease::Linear);
    Tweens::To([&] { return real; }, [&](float x) { real = x; }, 1.f, 1.f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    // With a time scale of 0 a frame adds no game time. SetUpdate(true) puts the second tween on
    // unscaled time, so two frames still carry it 0.5 s forward.
    Time::SetTimeScale(0.f);
    FrameLoop::Step(2, 0.25f);
    EXPECT_EQ(game, 0.f);
    EXPECT_FLOAT_EQ(real, 0.5f);
}

TEST_F(Tweening, KillCompleteAndKillAll) {
    float a = 0.f, b = 0.f, c = 0.f;
    std::vector<std::string> log;
    Tween ta = Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.f, 1.f)
                   .OnComplete([&] { log.push_back("a-complete"); })
                   .OnKill([&] { log.push_back("a-kill"); });
    Tween tb = Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.f, 1.f)
                   .OnComplete([&] { log.push_back("b-complete"); })
                   .OnKill([&] { log.push_back("b-kill"); });
    Tweens::To([&] { return c; }, [&](float x) { c = x; }, 1.f, 1.f).OnKill([&] { log.push_back("c-kill"); });
    FrameLoop::RunFrame(0.25f);
    // A plain Kill leaves the value where it is and skips OnComplete, while Kill(true) first jumps
    // to the end, then reports completion and last the kill.
    ta.Kill();
    tb.Kill(true);
    EXPECT_LT(a, 1.f);
    EXPECT_FLOAT_EQ(b, 1.f);
    // One is left: a and b are already dead, and c keeps running although its handle was never
    // stored.
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a-kill", "b-complete", "b-kill", "c-kill"}));
    EXPECT_LT(c, 1.f);  // KillAll does not complete
}

TEST_F(Tweening, StaleHandlesDoNothing) {
    float a = 0.f, b = 0.f;
    Tween old = Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.f, 1.f);
    old.Kill();
    int pooled = Tweens::PooledCount();
    Tween fresh = Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.f, 1.f);
    EXPECT_EQ(Tweens::PooledCount(), pooled);  // the pooled object was reused
    old.Kill();
    // The object behind `old` now serves `fresh`, so a stale handle has to notice that its tween
    // is gone. If this delay got through, b could not reach 1 within the four frames below.
    old.SetDelay(5.f);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    FrameLoop::Step(4, 0.25f);
    EXPECT_FLOAT_EQ(b, 1.f);
}

TEST_F(Tweening, DestroyedTargetEndsSilently) {
    GameObject* go = GameObject::Create("mover");
    Transform* tr = go->transform();
    int completes = 0, kills = 0, sets = 0;
    Tweens::Move(tr, Vector3(10, 0, 0), 1.f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    // A generic tween bound to the object as well: its setter must not run once the object is gone.
    Tweens::To([&] { return 0.f; }, [&](float) { ++sets; }, 1.f, 1.f).SetTarget(go);
    FrameLoop::RunFrame(0.25f);
    EXPECT_GT(tr->position().x, 0.f);
    int setsBefore = sets;
    // Destroy takes effect at the end of a frame, not at once. The six frames that follow outlast
    // both tweens, so one that survived its object would have completed and been counted.
    Runtime::Destroy(go);
    FrameLoop::Step(6, 0.25f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(sets, setsBefore + 1);  // the frame of the Destroy call still runs; then nothing
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, KillByTarget) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Tweens::Move(a->transform(), Vector3(1, 0, 0), 1.f);
    Tweens::Scale(a->transform(), 2.f, 1.f);
    Tweens::Move(b->transform(), Vector3(1, 0, 0), 1.f);
    // Both tweens on a's transform are finished and killed, and the count covers them alone. The
    // scale is then exactly 2 because `true` asks for completion.
    EXPECT_EQ(Tweens::Kill(a->transform(), true), 2);
    EXPECT_EQ(a->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    // The tween was made from b's transform, yet the game object finds it as well: either one
    // names the same target.
    EXPECT_EQ(Tweens::Kill(b), 1);
}

TEST_F(Tweening, ThrowingSetterKillsWithoutCompleting) {
    int completes = 0, kills = 0;
    Tweens::To([] { return 0.f; }, [](float) { throw std::runtime_error("gone"); }, 1.f, 1.f)
        .OnComplete([&] { ++completes; })
        .OnKill([&] { ++kills; });
    // The exception must not leave the frame loop, or the test would fail here. Five frames go
    // beyond the duration, so a single kill and no completion show that the tween ended at the
    // first throw.
    FrameLoop::Step(5, 0.25f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
}

TEST_F(Tweening, TweenCreatedInACallbackWaitsForTheNextUpdate) {
    float a = 0.f, b = 0.f;
    Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.f, 0.25f).OnComplete([&] {
        Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.f, 0.5f).SetEase(Ease::Linear);
    });
    // The first tween ends in this frame and its OnComplete starts the second. The new one gets
    // none of the current frame's time, so b is still 0; the next frame moves it by 0.25 of its
    // 0.5 s.
    FrameLoop::RunFrame(0.25f);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 0.f);
    FrameLoop::RunFrame(0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(Tweening, RelativeColourAndAlpha) {
    Vector3 p(1, 2, 3);
    // SetRelative adds the given vector to the start: (1, 2, 3) + (1, 1, 1) = (2, 3, 4). This
    // tween keeps the default ease, so it is compared at the end and not halfway.
    Tweens::To([&] { return p; }, [&](Vector3 x) { p = x; }, Vector3(1, 1, 1), 0.5f).SetRelative();
    Color col(0.2f, 0.4f, 0.6f, 1.f), faded = col;
    Tweens::To([&] { return col; }, [&](Color x) { col = x; }, Color(1, 1, 1, 0), 0.5f).SetEase(Ease::Linear);
    Tweens::ToAlpha([&] { return faded; }, [&](Color x) { faded = x; }, 0.f, 0.5f).SetEase(Ease::Linear);
    FrameLoop::RunFrame(0.25f);
    // Halfway from 0.2 to 1 is 0.6, while alpha runs the other way, from 1 to 0, and stands at
    // 0.5.
    EXPECT_NEAR(col.r, 0.6f, 1e-6f);
    EXPECT_NEAR(col.a, 0.5f, 1e-6f);
    EXPECT_EQ(faded.r, 0.2f);  // only alpha moves
    EXPECT_NEAR(faded.a, 0.5f, 1e-6f);
    FrameLoop::RunFrame(0.25f);
    EXPECT_EQ(p, Vector3(2, 3, 4));
}

TEST_F(Tweening, RotationModes) {
    struct Case {
        RotateMode mode;
        Vector3 from, to;
        Quaternion half, end;
    };
    // `half` is the rotation after two of four frames. For FastBeyond360 that is 350 - 710 / 2 =
    // -5 degrees. The two add modes differ in the order of the product: the added turn goes on the
    // right for the object's own axis and on the left for the world axis.
    const Case cases[] = {
        // Fast: 350 -> 10 turns 20 degrees through 0, not 340 back.
        {RotateMode::Fast, {0, 350, 0}, {0, 10, 0}, Quat::Euler(0, 0, 0), Quat::Euler(0, 10, 0)},
        // Fast reduces end angles above 360.
        {RotateMode::Fast, {0, 0, 0}, {0, 370, 0}, Quat::Euler(0, 5, 0), Quat::Euler(0, 10, 0)},
        // FastBeyond360: the Euler difference as given, -710 degrees.
        {RotateMode::FastBeyond360,
         {0, 350, 0},
         {0, -360, 0},
         Quat::Euler(0, -5, 0),
         Quat::Euler(0, -360, 0)},
        // LocalAxisAdd: pitch about the object's own (yawed) X axis.
        {RotateMode::LocalAxisAdd,
         {0, 90, 0},
         {90, 0, 0},
         Quat::Mul(Quat::Euler(0, 90, 0), Quat::Euler(45, 0, 0)),
         Quat::Mul(Quat::Euler(0, 90, 0), Quat::Euler(90, 0, 0))},
        {RotateMode::WorldAxisAdd,
         {0, 90, 0},
         {90, 0, 0},
         Quat::Mul(Quat::Euler(45, 0, 0), Quat::Euler(0, 90, 0)),
         Quat::Mul(Quat::Euler(90, 0, 0), Quat::Euler(0, 90, 0))},
    };
    for (const auto& c : cases) {
        FrameLoop::ResetWorld();
        Transform* t = GameObject::Create("r")->transform();
        t->SetRotation(Quat::Euler(c.from));
        Tweens::Rotate(t, c.to, 1.f, c.mode).SetEase(Ease::Linear);
        FrameLoop::Step(2, 0.25f);
        // A quaternion and its negative are the same rotation, and the interpolation may arrive at
        // either sign, so both are accepted.
        EXPECT_TRUE(Quat::Equal(t->rotation(), c.half) || Quat::Equal(t->rotation(), -c.half)) << (int)c.mode;
        FrameLoop::Step(2, 0.25f);
        EXPECT_LT(Quat::Angle(t->rotation(), c.end), 0.01f) << (int)c.mode;
    }
}

TEST_F(Tweening, FastBeyond360SpinsThroughEveryAngle) {
    Transform* t = GameObject::Create("spin")->transform();
    Tweens::LocalRotate(t, Vector3(0, 720, 0), 1.f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // 0.75 * 720 = 540, which is one full turn and a half. A tween taking the shortest way would
    // not move at all, since 720 degrees ends where it began.
    FrameLoop::Step(3, 0.25f);  // 540 degrees: facing backwards
    EXPECT_NEAR(t->forward().z, -1.f, 1e-5f);
}

TEST_F(Tweening, PathGoesThroughTheMiddleAtConstantSpeed) {
    Transform* t = GameObject::Create("flyer")->transform();
    t->SetPosition(Vector3(0, 0, 0));
    const Vector3 mid(5, 4, 10), end(0, 8, 20);
    Tweens::Path(t, mid, end, 1.f).SetEase(Ease::Linear);
    // The start position goes in first so that the step made by the first frame is measured as
    // well.
    std::vector<Vector3> pts{t->position()};
    for (int i = 0; i < 20; ++i) {
        FrameLoop::RunFrame(0.05f);
        pts.push_back(t->position());
    }
    EXPECT_LT(Vec3::Distance(pts.back(), end), 1e-4f);
    float nearest = 1e9f, minStep = 1e9f, maxStep = 0.f;
    for (size_t i = 1; i < pts.size(); ++i) {
        nearest = std::min(nearest, Vec3::Distance(pts[i], mid));
        float step = Vec3::Distance(pts[i], pts[i - 1]);
        minStep = std::min(minStep, step);
        maxStep = std::max(maxStep, step);
    }
    // Frame 10 of 20 is half of the path, and with start and end lying symmetrically about `mid`
    // that is the middle point itself.
    EXPECT_LT(nearest, 0.05f);
    // Equal progress must give nearly equal distance. Feeding the time straight into the curve's
    // parameter would make the steps uneven where it bends.
    EXPECT_LT(maxStep / minStep, 1.05f);
    EXPECT_EQ(Tweens::CatmullRom3(Vector3(0), mid, end, 0.5f), mid);
}

TEST_F(Tweening, NoAllocationPerUpdate) {
    std::vector<float> values(200, 0.f);
    for (size_t i = 0; i < values.size(); ++i)
        Tweens::To([&values, i] { return values[i]; }, [&values, i](float x) { values[i] = x; }, 1.f, 0.5f)
            .SetLoops(-1, LoopType::Yoyo)
            .OnUpdate([] {});
    Transform* t = GameObject::Create("m")->transform();
    Tweens::Move(t, Vector3(1, 2, 3), 0.3f).SetLoops(-1, LoopType::Yoyo);
    Tweens::Rotate(t, Vector3(0, 180, 0), 0.7f).SetLoops(-1, LoopType::Incremental);
    // Lets the tweens take their start values before counting begins. The counted 120 frames last
    // 2 s, which takes each tween through loop ends as well as plain updates.
    FrameLoop::Step(2, 1.f / 60.f);
    long allocs = alloc_count::During([] { FrameLoop::Step(120, 1.f / 60.f); });
    EXPECT_EQ(allocs, 0);
    // Proves the setters ran. The 122 frames make about 2.03 s, a little into the fifth leg of a
    // 0.5 s yoyo, so the value has just left 0 again.
    EXPECT_NE(values[0], 0.f);
}

TEST_F(Tweening, RestartAfterCompletionWithoutAutoKill) {
    float v = 0.f;
    int completes = 0;
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetAutoKill(false)
                  .OnComplete([&] { ++completes; });
    FrameLoop::Step(3, 0.25f);
    // Without auto-kill a finished tween stays in the system, complete but still active, and its
    // handle can restart it.
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(t.IsActive());
    t.Restart();
    // Restart writes the start value at once, before another frame runs. The same callbacks then
    // fire a second time.
    EXPECT_EQ(v, 0.f);
    FrameLoop::Step(2, 0.25f);
    EXPECT_EQ(completes, 2);
    EXPECT_FLOAT_EQ(v, 10.f);
}

TEST_F(Tweening, ZeroDurationJumpsToTheEndAtTheFirstUpdate) {
    float v = 0.f;
    int completes = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 4.f, 0.f).OnComplete([&] { ++completes; });
    EXPECT_EQ(v, 0.f);  // nothing happens at creation
    FrameLoop::RunFrame(0.25f);
    EXPECT_EQ(v, 4.f);
    EXPECT_EQ(completes, 1);
    float y = 0.f;
    // Two yoyo loops of no length are both played in the first update: 0 to 4 and back to 0.
    Tweens::To([&] { return y; }, [&](float x) { y = x; }, 4.f, 0.f).SetLoops(2, LoopType::Yoyo);
    FrameLoop::RunFrame(0.25f);
    EXPECT_EQ(y, 0.f);  // there and back
}

// Tweens started mid-race (a finish flight, the swarm of prize icons) carry closures of several
// pointers and values; none of it may reach the heap.
TEST_F(Tweening, StartingAndFinishingTweensWithLargeCapturesAllocatesNothing) {
    GameObject* go = GameObject::Create("Mover");
    Transform* t = go->transform();
    float value = 0.f;
    Vector2 v2(0.f);
    int done = 0;
    // Six pointers' worth of capture: three times what a std::function keeps inline.
    struct Payload {
        void* a;
        void* b;
        Vector2 end;
        float c, d;
        int e;
    } p{&value, &v2, {3.f, 4.f}, 1.f, 2.f, 7};
    // Four of the five tweens add 1 to `done`, three on completion and the scale on its kill; the
    // rotation has no callback. The terms multiplied by 0 use the payload without changing the
    // result.
    auto startAll = [&] {
        Tweens::To([&value] { return value; }, [&value, p](float x) { value = x + p.c * 0.f; }, 10.f, 0.1f)
            .OnComplete([&done, p, t] { done += p.e > 0 && t ? 1 : 0; });
        Tweens::To([&v2] { return v2; }, [&v2, p](Vector2 x) { v2 = x + p.end * 0.f; }, p.end, 0.1f)
            .SetTarget(go)
            .OnComplete([&done, p] { done += p.e > 0 ? 1 : 0; });
        Tweens::Move(t, Vector3(1.f, 2.f, 3.f), 0.1f).OnComplete([&done] { ++done; });
        Tweens::Rotate(t, Vector3(0.f, 90.f, 0.f), 0.1f);
        Tweens::Scale(t, 2.f, 0.1f).OnKill([&done, p] { done += p.d > 0.f ? 1 : 0; });
    };
    static_assert(sizeof(Payload) > 2 * sizeof(void*));
    startAll();  // the first use of each kind sets up nothing lazily, but run it once anyway
    FrameLoop::Step(10, 1.f / 60.f);
    // Ten frames last 0.167 s, longer than the 0.1 s tweens, so each round has ended before the
    // next one starts and its pooled objects can be reused.
    ASSERT_EQ(done, 4);
    long allocs = alloc_count::During([&] {
        for (int round = 0; round < 5; ++round) {
            startAll();
            FrameLoop::Step(10, 1.f / 60.f);
        }
    });
    EXPECT_EQ(allocs, 0);
    // The warm-up round and the five counted ones, four callbacks each.
    EXPECT_EQ(done, 4 * 6);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_EQ(v2, Vector2(3.f, 4.f));
}

TEST(InlineCallable, KeepsItsCaptureThroughCopiesMovesAndResets) {
    auto token = std::make_shared<int>(5);
    InlineFunction<int(int)> f = [token](int x) { return *token + x; };
    // The use count reveals how many captures are alive: one for `token` itself and one for each
    // callable that holds a copy.
    EXPECT_EQ(token.use_count(), 2);
    InlineFunction<int(int)> copy = f;
    EXPECT_EQ(token.use_count(), 3);
    InlineFunction<int(int)> moved = std::move(f);
    EXPECT_FALSE(f);  // a moved-from callable is empty
    // Moving must take the capture out of `f` and not duplicate it, so the count stays at 3.
    EXPECT_EQ(token.use_count(), 3);
    EXPECT_EQ(copy(1), 6);
    EXPECT_EQ(moved(2), 7);
    copy = nullptr;
    EXPECT_EQ(token.use_count(), 2);
    moved = InlineFunction<int(int)>([](int x) { return -x; });
    EXPECT_EQ(token.use_count(), 1);  // the old capture was destroyed on assignment
    EXPECT_EQ(moved(4), -4);
}

TEST(InlineCallable, AnEmptyStdFunctionOrNullPointerGivesAnEmptyCallable) {
    std::function<void()> none;
    // Emptiness has to be looked up in the source. Wrapping the empty std::function as an ordinary
    // callable would make `a` test true and fail only when called.
    InlineFunction<void()> a = none;
    void (*nullFn)() = nullptr;
    InlineFunction<void()> b = nullFn;
    InlineFunction<void()> c;
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    // Calling an empty callable throws the same exception as std::function does, instead of
    // jumping through a null pointer.
    EXPECT_THROW(c(), std::bad_function_call);
    int calls = 0;
    std::function<void()> some = [&calls] { ++calls; };
    InlineFunction<void()> d = some;
    ASSERT_TRUE(d);
    d();
    EXPECT_EQ(calls, 1);
    // A callable returning a value may stand where none is wanted, as with std::function.
    InlineFunction<void()> e = [&calls] { return ++calls; };
    e();
    EXPECT_EQ(calls, 2);
}
