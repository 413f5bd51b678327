#pragma once
// Per-frame, per-physics-step and interval streams for the race loops, on the frame loop:
// - EveryUpdate: after all components' Update; the first call comes on the frame after subscribing.
// - EveryFixedUpdate: once per physics step, before the physics world steps.
// - Interval(p): first after one period of game time, then one period after each tick (measured from
//   the frame of the tick, lateness is not caught up), at most once per frame.
// Subscribing or disposing from inside a callback is safe.
#include <functional>

#include "engine/rx/Disposable.h"

namespace skylane {

struct LoopStreams {
    static engine::rx::Disposable EveryUpdate(std::function<void()> fn);
    static engine::rx::Disposable EveryFixedUpdate(std::function<void()> fn);
    static engine::rx::Disposable Interval(float periodSeconds, std::function<void()> fn);
};

}  // namespace skylane
