/*
 * Steps the frame loop by hand with fixed frame lengths and checks on which frame timers,
 * intervals and per-frame streams fire, which values they send and when they end. Subscriptions
 * and the frame count are shared by the whole process, so the fixture resets the world around each
 * test and expected frame numbers count from that reset. A test subscribes first, then advances
 * time with FrameLoop::Step, and the callbacks note Time::FrameCount(). The closing tests count
 * heap allocations while timers tick and while they are created and disposed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/rx/Observable.h"
#include "support/CountingAllocator.h"

using namespace engine;
using namespace engine::rx;

namespace {
// The frame count restarts with each reset, which is what lets the tests write the expected frames
// as constants.
class Timers : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetWorld(); }
    void TearDown() override { FrameLoop::ResetWorld(); }

    // Frames (1-based) on which the stream emitted, over `frames` frames of `dt`.
    static std::vector<int> TickFrames(const TimerObservable& o, int frames, float dt,
                                       std::vector<int64_t>* values = nullptr) {
        std::vector<int> at;
        auto d = o.Subscribe([&](int64_t v) {
            at.push_back(Time::FrameCount());
            if (values) values->push_back(v);
        });
        FrameLoop::Step(frames, dt);
        // The callback writes to the local vector by reference, so the subscription has to end
        // before this function returns.
        d->Dispose();
        return at;
    }
};
}  // namespace

// One row of the timing table: period and dt are in seconds, and expected lists frames counted
// from the subscription, 1 being the first frame after it.
struct IntervalCase {
    double period;
    float dt;
    int frames;
    std::vector<int> expected;
};

TEST_F(Timers, IntervalTimingTable) {
    const IntervalCase cases[] = {
        {1.0, 0.25f, 12, {4, 8, 12}},
        // Lateness is not caught up: each wait starts from the previous tick's frame (1.2 -> 2.4 -> 3.6),
        // a catching-up timer would tick at 1.2, 2.1, 3.0 (frames 4, 7, 10).
        {1.0, 0.3f, 12, {4, 8, 12}},
        // At most one tick per frame, however short the period.
        {0.1, 0.25f, 4, {1, 2, 3, 4}},
        // Zero period: every frame, from the frame after subscribing.
        {0.0, 0.25f, 3, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        FrameLoop::ResetWorld();
        // Shows that the wait runs from the subscription and not from the reset. In the first row
        // the ticks fall on frames 5, 9 and 13; taking off the extra frame below gives 4, 8, 12.
        FrameLoop::Step(1, c.dt);  // subscribe mid-run, after frame 1
        std::vector<int> at = TickFrames(Observable::Interval(c.period), c.frames, c.dt);
        for (auto& f : at) f -= 1;
        EXPECT_EQ(at, c.expected) << "period " << c.period << " dt " << c.dt;
    }
}

TEST_F(Timers, IntervalValuesCount) {
    std::vector<int64_t> values;
    // Eight frames of 0.25 s make 2 s, so a 0.5 s period ticks four times, numbered from 0.
    TickFrames(Observable::Interval(0.5), 8, 0.25f, &values);
    EXPECT_EQ(values, (std::vector<int64_t>{0, 1, 2, 3}));
}

TEST_F(Timers, GameTimeFollowsTimeScaleRealTimeDoesNot) {
    // Each 0.25 s frame now adds 0.125 s of game time, so one game second takes 8 frames while one
    // real second still takes 4.
    Time::SetTimeScale(0.5f);
    std::vector<int> game, real;
    auto a = Observable::Interval(1.0).Subscribe([&](int64_t) { game.push_back(Time::FrameCount()); });
    auto b = Observable::IntervalIgnoreTimeScale(1.0).Subscribe(
        [&](int64_t) { real.push_back(Time::FrameCount()); });
    FrameLoop::Step(16, 0.25f);
    EXPECT_EQ(game, (std::vector<int>{8, 16}));
    EXPECT_EQ(real, (std::vector<int>{4, 8, 12, 16}));
}

TEST_F(Timers, TimerFiresOnceThenCompletes) {
    std::vector<int> at;
    int completedAt = -1;
    // Packs frame and value into one number: 40 is frame 4 with value 0. A single entry over ten
    // frames also shows that it fired once.
    auto d =
        Observable::Timer(1.0).Subscribe([&](int64_t v) { at.push_back(Time::FrameCount() * 10 + (int)v); },
                                         [&] { completedAt = Time::FrameCount(); });
    EXPECT_EQ(Observable::ActiveCount(), 1);
    FrameLoop::Step(10, 0.25f);
    EXPECT_EQ(at, (std::vector<int>{40}));
    EXPECT_EQ(completedAt, 4);
    // Completion gives up the subscription by itself, before anyone disposes the handle.
    EXPECT_EQ(Observable::ActiveCount(), 0);
    d->Dispose();  // after completion: harmless
}

TEST_F(Timers, TimerWithPeriod) {
    // The first tick comes after 0.5 s, on frame 2, and the others follow 1 s, or four frames,
    // apart.
    std::vector<int> at = TickFrames(Observable::Timer(0.5, 1.0), 10, 0.25f);
    EXPECT_EQ(at, (std::vector<int>{2, 6, 10}));
}

TEST_F(Timers, RealTimeTimerRunsWhilePaused) {
    // With a scale of 0 game time stands still. The real-time timer still fires after two frames
    // of 0.25 s, while the game-time one gets 2 real seconds below and stays silent.
    Time::SetTimeScale(0.f);
    std::vector<int> real = TickFrames(Observable::TimerIgnoreTimeScale(0.5), 4, 0.25f);
    EXPECT_EQ(real, (std::vector<int>{2}));
    std::vector<int> game = TickFrames(Observable::Timer(0.5), 8, 0.25f);
    EXPECT_TRUE(game.empty());
}

TEST_F(Timers, DisposeInsideCallbackStopsAtOnce) {
    int n = 0;
    Disposable d;
    std::vector<int> other;
    // The lambda reads d by reference, which is fine because the first tick comes with a later
    // frame, after the assignment. Disposing on the second tick must not cost the neighbouring
    // interval a tick: it gets all five.
    d = Observable::Interval(0.25).Subscribe([&](int64_t) {
        if (++n == 2) d->Dispose();
    });
    auto keep = Observable::Interval(0.25).Subscribe([&](int64_t v) { other.push_back((int)v); });
    FrameLoop::Step(5, 0.25f);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(other.size(), 5u);
    EXPECT_EQ(Observable::ActiveCount(), 1);
}

TEST_F(Timers, SubscribeInsideCallbackStartsFromThatFrame) {
    std::vector<int> inner;
    Disposable innerSub;
    auto outer = Observable::Timer(0.5).Subscribe([&](int64_t) {
        // The outer timer fires on frame 2 and the inner wait starts there, so 0.5 s later is
        // frame 4, then 6 and 8.
        innerSub = Observable::Interval(0.5).Subscribe([&](int64_t) { inner.push_back(Time::FrameCount()); });
    });
    FrameLoop::Step(8, 0.25f);
    EXPECT_EQ(inner, (std::vector<int>{4, 6, 8}));
}

TEST_F(Timers, EveryUpdateValueZeroAtSecondRun) {
    std::vector<int64_t> values;
    std::vector<int> at = TickFrames(Observable::EveryUpdate(), 4, 0.25f, &values);
    // The first frame primes the stream without sending, so value 0 comes on frame 2. An Interval
    // of 0 differs: it ticks on frame 1.
    EXPECT_EQ(at, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(values, (std::vector<int64_t>{0, 1, 2}));
}

TEST_F(Timers, EveryFixedUpdatePerPhysicsStep) {
    std::vector<std::pair<int, int64_t>> got;
    auto d = Observable::EveryFixedUpdate().Subscribe([&](int64_t v) {
        EXPECT_TRUE(Time::InFixedStep());
        got.push_back({Time::FrameCount(), v});
    });
    FrameLoop::Step(3, 0.04f);  // two steps per frame: the first step only primes
    // Three frames hold six steps. Losing the first leaves one value on frame 1 and two on each of
    // the next frames.
    EXPECT_EQ(got, (std::vector<std::pair<int, int64_t>>{{1, 0}, {2, 1}, {2, 2}, {3, 3}, {3, 4}}));
}

TEST_F(Timers, ResetWorldDropsEverySubscription) {
    int n = 0;
    auto d = Observable::Interval(0.1).Subscribe([&](int64_t) { ++n; });
    auto e = Observable::EveryUpdate().Subscribe([&](int64_t) { ++n; });
    // The reset cuts the streams off even though both handles are still held.
    FrameLoop::ResetWorld();
    EXPECT_EQ(Observable::ActiveCount(), 0);
    FrameLoop::Step(5, 0.25f);
    EXPECT_EQ(n, 0);
}

TEST_F(Timers, NoAllocationPerFrameOnceSubscribed) {
    long ticks = 0;
    std::vector<Disposable> subs;
    // Periods run from 0 to 0.2 s, ten timers of each. The ten with period 0 tick every frame,
    // about 2000 ticks over the counted 200 frames, so the zero below is measured on a busy loop.
    for (int i = 0; i < 50; ++i)
        subs.push_back(Observable::Interval(0.05 * (i % 5)).Subscribe([&](int64_t) { ++ticks; }));
    subs.push_back(Observable::EveryUpdate().Subscribe([&](int64_t) { ++ticks; }));
    subs.push_back(Observable::EveryFixedUpdate().Subscribe([&](int64_t) { ++ticks; }));
    FrameLoop::Step(3, 1.f / 60.f);                                        // warm
    EXPECT_GT(alloc_count::During([] { std::vector<int> probe(4); }), 0);  // the counter sees allocations
    long allocs = alloc_count::During([] { FrameLoop::Step(200, 1.f / 60.f); });
    EXPECT_GT(ticks, 1000);
    EXPECT_EQ(allocs, 0);
}

// A bomb's fuse subscribes a timer mid-race with a closure of two weak handles, an id and a
// shared flag; subscribing, firing and disposing it must not reach the heap.
TEST_F(Timers, SubscribingFiringAndDisposingTimersAllocatesNothing) {
    // The one allocation for the flag happens here, ahead of the counting; copying the handle into
    // a closure just raises its reference count.
    auto flag = std::make_shared<bool>(false);
    struct Fuse {
        void* owner;
        int id;
        void* racer[3];
        void* bomb[3];
    } fuse{this, 4, {}, {}};
    int fired = 0, completed = 0;
    auto round = [&] {
        // With 8-byte pointers this closure takes 88 bytes: 8 for the reference, 64 for the Fuse
        // and 16 for the shared handle. It must be stored without the heap all the same.
        Disposable once = Observable::Timer(0.05).Subscribe([&fired, fuse, flag](int64_t) { fired += fuse.id > 0 && flag ? 1 : 0; },
                                                            [&completed] { ++completed; });
        // Due after 10 s while a round lasts six frames, or 0.1 s, so it is disposed unfired. Had
        // it fired, the extra 100 would show in the count.
        Disposable early = Observable::Timer(10.0).Subscribe([&fired](int64_t) { fired += 100; });
        Disposable every = Observable::EveryUpdate().Subscribe([](int64_t) {});
        FrameLoop::Step(6, 1.f / 60.f);
        early->Dispose();
        every->Dispose();
    };
    // The first round is left uncounted, so storage that is kept between rounds may grow here.
    // With the five counted rounds that makes six, hence 6 firings and 6 completions.
    round();
    long allocs = alloc_count::During([&] {
        for (int i = 0; i < 5; ++i) round();
    });
    EXPECT_EQ(allocs, 0);
    EXPECT_EQ(fired, 6);
    EXPECT_EQ(completed, 6);
    EXPECT_EQ(Observable::ActiveCount(), 0);
}
