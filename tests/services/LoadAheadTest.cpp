/*
 * Feeds the load-ahead queue jobs of known length and checks which run in which step. A source
 * adds its jobs when asked, Step works until its budget in milliseconds is spent and returns true
 * once nothing is left, and Finish runs the rest. The queue is static, so it is reset before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/services/LoadAhead.h"

namespace loadaheadtest {

using skylane::LoadAhead;

class LoadAheadQueue : public ::testing::Test {
protected:
    void SetUp() override { LoadAhead::Reset(); }
    void TearDown() override { LoadAhead::Reset(); }
    std::vector<std::string> ran;
    // `n` jobs named prefix0.., each `ms` long.
    LoadAhead::Source Jobs(const std::string& prefix, int n, int ms) {
        // The jobs run after this function has returned, so they copy prefix, i and ms. They also
        // hold the fixture, whose ran they fill.
        return [this, prefix, n, ms](std::vector<LoadAhead::Job>& jobs) {
            for (int i = 0; i < n; ++i)
                jobs.push_back([this, prefix, i, ms] {
                    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    ran.push_back(prefix + std::to_string(i));
                });
        };
    }
};

TEST_F(LoadAheadQueue, AStepStopsOnceItsBudgetIsSpentAndFinishRunsTheRestInOrder) {
    LoadAhead::AddSource(Jobs("a", 3, 0));
    LoadAhead::AddSource(Jobs("b", 4, 6));
    EXPECT_FALSE(LoadAhead::Done());
    // The quick jobs all fit; the first slow one spends the budget.
    EXPECT_FALSE(LoadAhead::Step(5.0));
    // At 6 ms, b0 overruns the 5 ms budget but is not cut short; the step just starts nothing
    // after it.
    EXPECT_EQ(ran, (std::vector<std::string>{"a0", "a1", "a2", "b0"}));
    // A step runs one job even with nothing to spend.
    EXPECT_FALSE(LoadAhead::Step(0.0));
    EXPECT_EQ(ran.size(), 5u);
    LoadAhead::Finish();
    EXPECT_EQ(ran, (std::vector<std::string>{"a0", "a1", "a2", "b0", "b1", "b2", "b3"}));
    EXPECT_TRUE(LoadAhead::Done());
    EXPECT_EQ(LoadAhead::JobsRun(), 7);
    EXPECT_TRUE(LoadAhead::Step(5.0));  // nothing left
    EXPECT_EQ(LoadAhead::JobsRun(), 7);
}

TEST_F(LoadAheadQueue, ASourceAddedAfterTheWorkStartedIsAskedAtTheNextStep) {
    int asked = 0;
    LoadAhead::AddSource([&](std::vector<LoadAhead::Job>&) { ++asked; });
    // A source may add no jobs at all; the step then reports that everything is done.
    EXPECT_TRUE(LoadAhead::Step(1.0));
    LoadAhead::AddSource(Jobs("late", 2, 0));
    EXPECT_FALSE(LoadAhead::Done());
    EXPECT_TRUE(LoadAhead::Step(100.0));
    EXPECT_EQ(ran, (std::vector<std::string>{"late0", "late1"}));
    LoadAhead::Finish();
    EXPECT_EQ(asked, 1);  // each source is asked once
}

}  // namespace loadaheadtest
