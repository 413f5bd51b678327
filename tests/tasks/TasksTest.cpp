/*
 * Checks coroutine tasks, delayed calls, task groups and the main-thread action queue by driving
 * the frame loop by hand. Routines write notes stamped with the current frame number into one
 * shared log, and a test then compares that log with the expected text, so order and timing are
 * checked together. A routine runs up to its first wait inside the call that starts it, which
 * gives the stamp 0; later progress needs FrameLoop::Step. Steps of 0.25 seconds make the frame of
 * a timed wait easy to work out: 0.5 seconds ends at frame 2.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/tasks/Tasks.h"

using namespace engine;

namespace {
std::vector<std::string> g_log;
// The stamp is taken when the note is written, so a routine resumed one frame late fails the
// comparison even if the order is right.
void Note(const std::string& s) { g_log.push_back(s + "@" + std::to_string(Time::FrameCount())); }

// Resets the world on both sides of a test, so frame numbers start at 0 and no waiting routine
// reaches the next test. The log is a plain global outside the engine and has to be cleared
// separately.
class TasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        g_log.clear();
    }
    void TearDown() override { FrameLoop::ResetWorld(); }
};

Routine WaitGame(double s) {
    Note("start");
    co_await Wait::Seconds(s);
    Note("end");
}
Routine WaitReal(double s) {
    Note("start");
    co_await Wait::RealSeconds(s);
    Note("end");
}
// Notes before it waits, so Frames(3) writes at frames 0, 1 and 2, then ends at frame 3 without a
// note.
Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
        Note(std::string("f").append(std::to_string(i)));
        co_await Wait::Frame();
    }
}
Routine Inner() {
    Note("inner-a");
    co_await Wait::Seconds(0.5);
    Note("inner-b");
}
Routine Outer() {
    Note("outer-a");
    co_await Inner();
    Note("outer-b");  // same frame as inner-b
    co_await Inner();
    co_await Wait::Frame();
    Note("outer-c");
}
// Only the innermost call waits. The callers then finish from the inside out, so Deep(20) writes
// "leaf" followed by up1 to up20.
Routine Deep(int depth) {
    if (depth == 0) {
        co_await Wait::Frame();
        Note("leaf");
        co_return;
    }
    co_await Deep(depth - 1);
    Note(std::string("up").append(std::to_string(depth)));
}
// The wait comes first so that the exception is thrown while the loop is stepping, not inside
// Tasks::Start.
Routine Thrower() {
    co_await Wait::Frame();
    throw std::runtime_error("boom");
}
}  // namespace

TEST_F(TasksTest, RunsAtOnceUpToTheFirstWait) {
    auto h = Tasks::Start(WaitGame(0.5));
    EXPECT_EQ(g_log, (std::vector<std::string>{"start@0"}));
    EXPECT_TRUE(h.IsRunning());
    FrameLoop::Step(2, 0.25f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"start@0", "end@2"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Tasks::RunningCount(), 0);
}

TEST_F(TasksTest, GameAndRealTimeWaitsTable) {
    struct Case {
        bool real;
        float timeScale;
        double seconds;
        int endFrame;  // -1: still waiting after 8 frames
    };
    const Case cases[] = {
        {false, 1.f, 1.0, 4}, {false, 0.5f, 1.0, 8}, {false, 0.f, 0.25, -1},
        {true, 0.5f, 1.0, 4}, {true, 0.f, 0.5, 2},   {false, 1.f, 0.0, 1},  // zero: the next frame
    };
    for (const auto& c : cases) {
        // The row with scale 0 leaves its routine waiting, and the expected stamps count from 0,
        // so each row needs a fresh world and log.
        FrameLoop::ResetWorld();
        g_log.clear();
        Time::SetTimeScale(c.timeScale);
        auto h = Tasks::Start(c.real ? WaitReal(c.seconds) : WaitGame(c.seconds));
        FrameLoop::Step(8, 0.25f);
        std::vector<std::string> want{"start@0"};
        if (c.endFrame > 0) want.push_back("end@" + std::to_string(c.endFrame));
        EXPECT_EQ(g_log, want) << "real " << c.real << " scale " << c.timeScale << " s " << c.seconds;
    }
}

TEST_F(TasksTest, FrameWaitResumesNextFrame) {
    Tasks::Start(Frames(3));
    FrameLoop::Step(5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f0@0", "f1@1", "f2@2"}));
}

// The first Inner runs from frame 0 to 2 and the second starts in that same frame and ends at 4.
// Only the explicit frame wait moves outer-c on to 5.
TEST_F(TasksTest, NestedRoutinesResumeTheCallerInTheSameFrame) {
    Tasks::Start(Outer());
    FrameLoop::Step(6, 0.25f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"outer-a@0", "inner-a@0", "inner-b@2", "outer-b@2",
                                               "inner-a@2", "inner-b@4", "outer-c@5"}));
}

TEST_F(TasksTest, DeepNesting) {
    Tasks::Start(Deep(20));
    FrameLoop::Step(2);
    ASSERT_EQ(g_log.size(), 21u);
    EXPECT_EQ(g_log.front(), "leaf@1");
    EXPECT_EQ(g_log.back(), "up20@1");
}

// Outer is stopped while it is suspended inside Inner, so the stop has to reach the nested wait:
// neither inner-b nor outer-b may appear.
TEST_F(TasksTest, StopFromOutsideAndInsideANestedWait) {
    auto h = Tasks::Start(Outer());
    FrameLoop::Step(1, 0.25f);
    h.Stop();
    h.Stop();  // twice is fine
    FrameLoop::Step(6, 0.25f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"outer-a@0", "inner-a@0"}));

    g_log.clear();
    TaskHandle self;
    // The first tick runs inside Run, before its result is assigned to self, so the routine may
    // use the handle only in later frames. Being captured by reference, self must also outlive the
    // routine. Ticks fall in frames 0, 1 and 2.
    self = Tasks::Run([&self]() -> Routine {
        for (int i = 0;; ++i) {
            Note("tick");
            if (i == 2) self.Stop();  // takes effect at the next wait
            co_await Wait::Frame();
        }
    });
    FrameLoop::Step(6);
    EXPECT_EQ(g_log.size(), 3u);
    EXPECT_FALSE(self.IsRunning());
}

// A lambda coroutine reads its captures from the lambda object, not from its own frame. Here that
// object is a temporary gone before frame 1, so the note is right only if Run keeps a copy alive.
TEST_F(TasksTest, RunKeepsTheLambdaCapturesAlive) {
    auto h = [] {
        std::string name = "captured";
        return Tasks::Run([name]() -> Routine {
            co_await Wait::Frame();
            Note(name);
        });
    }();
    FrameLoop::Step(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"captured@1"}));
}

// The three notes all come from Frames(3), which must keep running after Thrower fails in frame 1.
TEST_F(TasksTest, ExceptionEndsTheRoutineAndTheLoopGoesOn) {
    auto h = Tasks::Start(Thrower());
    Tasks::Start(Frames(3));
    FrameLoop::Step(4);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(g_log.size(), 3u);
}

// The condition is polled in frames 1 to 4 and not at the start. It turns true after frame 3, so
// the fourth poll ends the wait and frame 5 adds none.
TEST_F(TasksTest, WaitUntilChecksOncePerFrame) {
    int polls = 0;
    bool flag = false;
    Tasks::Run([&]() -> Routine {
        co_await Wait::Until([&] {
            ++polls;
            return flag;
        });
        Note("done");
    });
    FrameLoop::Step(3);
    flag = true;
    FrameLoop::Step(2);
    EXPECT_EQ(polls, 4);
    EXPECT_EQ(g_log, (std::vector<std::string>{"done@4"}));
}

// At half speed a frame is worth 0.125 game seconds, so the game call fires at 8 and the real-time
// one, chosen by the last argument, at 4. The cancelled call would have been due at frame 4.
TEST_F(TasksTest, DelayedCallGameRealAndCancel) {
    Time::SetTimeScale(0.5f);
    Tasks::DelayedCall(1.0, [] { Note("game"); });
    Tasks::DelayedCall(
        1.0, [] { Note("real"); }, true);
    auto c = Tasks::DelayedCall(0.5, [] { Note("cancelled"); });
    FrameLoop::Step(1, 0.25f);
    c.Cancel();
    FrameLoop::Step(9, 0.25f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"real@4", "game@8"}));
    EXPECT_FALSE(c.IsRunning());
}

// A zero delay still means the next frame, even for a call made while delayed calls are running.
TEST_F(TasksTest, DelayedCallStartedInsideAnotherRunsLater) {
    Tasks::DelayedCall(0.0, [] {
        Note("a");
        Tasks::DelayedCall(0.0, [] { Note("b"); });
    });
    FrameLoop::Step(3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a@1", "b@2"}));
}

// Clear comes after frame 1, before the 0.5 second call is due at frame 2, and the group then
// accepts new work. After Dispose, a new call is never run.
TEST_F(TasksTest, GroupReleasesItsTasksTogether) {
    TaskGroup g;
    g.Start(Frames(10));
    g.DelayedCall(0.5, [] { Note("delayed"); });
    g.Run([]() -> Routine {
        co_await Wait::Seconds(0.1);
        Note("run");
    });
    EXPECT_EQ(g.RunningCount(), 3);
    FrameLoop::Step(1, 0.25f);
    g.Clear();  // stays usable
    EXPECT_EQ(Tasks::RunningCount(), 0);
    g.DelayedCall(0.25, [] { Note("after-clear"); });
    FrameLoop::Step(1, 0.25f);
    g.Dispose();
    g.DelayedCall(0.25, [] { Note("after-dispose"); });
    FrameLoop::Step(4, 0.25f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f0@0", "f1@1", "run@1", "after-clear@2"}));
}

TEST_F(TasksTest, GroupAsDisposable) {
    rx::CompositeDisposable owner;
    auto h = Tasks::Start(Frames(10));
    owner.Add(h.AsDisposable());
    FrameLoop::Step(2);
    owner.Dispose();
    FrameLoop::Step(2);
    EXPECT_EQ(g_log.size(), 3u);
}

TEST_F(TasksTest, MainThreadDispatcherRunsPostedActionsAtTheNextFrame) {
    std::vector<std::thread> threads;
    std::atomic<int> posted{0};
    int ran = 0;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                MainThreadDispatcher::Post([&] { ++ran; });
                ++posted;
            }
        });
    // Joining first makes the pending count final at 4 * 100 and lets the main thread read ran, a
    // plain int that only the posted actions change.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran, 0);  // nothing runs on the posting threads
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 400);
    FrameLoop::Step(1);
    EXPECT_EQ(ran, 400);

    // An action posted by a posted action waits for the next frame.
    MainThreadDispatcher::Post([&] {
        Note("first");
        MainThreadDispatcher::Post([] { Note("second"); });
    });
    FrameLoop::Step(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"first@2", "second@3"}));
}

TEST_F(TasksTest, ResetWorldStopsEverything) {
    Tasks::Start(Frames(100));
    Tasks::DelayedCall(1.0, [] { Note("x"); });
    MainThreadDispatcher::Post([] { Note("y"); });
    FrameLoop::ResetWorld();
    // Frames has already written its first note when it started, so the log is emptied after the
    // reset to show only what survives it.
    g_log.clear();
    EXPECT_EQ(Tasks::RunningCount(), 0);
    FrameLoop::Step(100, 0.25f);
    EXPECT_TRUE(g_log.empty());
}
