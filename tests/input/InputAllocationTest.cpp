/*
 * Checks that pressing, dragging and releasing fingers with a listener attached allocates nothing
 * once earlier frames have warmed the input up.
 */
#include <gtest/gtest.h>

#include "support/CountingAllocator.h"

#include "engine/input/Input.h"

namespace {

using namespace engine;

TEST(InputAllocations, MovingFingersAllocatesNothingOnceWarm) {
    Input::Reset();
    float sum = 0.f;
    auto sub = Input::OnFingerUpdate().Subscribe([&](const Finger& f) { sum += f.ScaledDelta.x; });
    auto frame = [](int i) {
        if (i % 30 == 0) Input::SimulateFingerDown(0, {100, 100});
        Input::SimulateFingerMove(0, {100.f + (float)(i % 30), 100});
        Input::SimulateFingerMove(1, {5, 5});
        if (i % 30 == 29) Input::SimulateFingerUp(0);
        Input::Update();
    };
    // Two full 30-frame cycles of press, drag and release, so the measured part repeats steps
    // already taken.
    for (int i = 0; i < 60; ++i) frame(i);
    long allocs = alloc_count::During([&] {
        for (int i = 60; i < 180; ++i) frame(i);
    });
    EXPECT_EQ(allocs, 0);
    // Proves that the listener really ran.
    EXPECT_GT(sum, 0.f);
    sub->Dispose();
    Input::Reset();
}

}  // namespace
