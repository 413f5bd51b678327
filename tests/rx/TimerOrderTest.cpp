#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/rx/Observable.h"

using namespace engine;
using namespace engine::rx;

namespace {

// Subscribes the named per-frame streams and 50 ms timers in order; returns who fired, in order,
// during one frame in which all of them are due.
std::vector<std::string> FiringOrder(const std::vector<std::string>& names, CompositeDisposable& group,
                                     std::vector<std::string>& log) {
    for (const std::string& n : names) {
        if (n[0] == 'u')
            group.Add(Observable::EveryUpdate().Subscribe([&log, n](int64_t) { log.push_back(n); }));
        else
            group.Add(Observable::Interval(0.05).Subscribe([&log, n](int64_t) { log.push_back(n); }));
    }
    FrameLoop::RunFrame(0.03f);  // primes the per-frame streams
    log.clear();
    FrameLoop::RunFrame(0.03f);  // 60 ms: everything fires once
    return log;
}

TEST(TimerOrder, SubscriptionOrderHoldsAfterSlotsAreFreedAndAfterAReset) {
    FrameLoop::ResetWorld();
    const std::vector<std::string> names = {"t-moving", "t-skill", "u-places", "u-movement"};
    std::vector<std::string> log;
    {
        // Leave freed slots behind in an awkward order first.
        CompositeDisposable old;
        for (int i = 0; i < 6; ++i) old.Add(Observable::EveryUpdate().Subscribe([](int64_t) {}));
        old.Dispose();
    }
    CompositeDisposable a;
    EXPECT_EQ(FiringOrder(names, a, log), names);
    a.Dispose();
    FrameLoop::ResetWorld();
    CompositeDisposable b;
    EXPECT_EQ(FiringOrder(names, b, log), names);
    b.Dispose();
    FrameLoop::ResetWorld();
}

}  // namespace
