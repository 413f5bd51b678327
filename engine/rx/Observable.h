#pragma once
// Time-driven streams on the frame loop.
//   Interval(p): 0,1,2,… the first one period after subscribing, then one per period; each wait
//     starts from the frame of the previous tick, so at most one tick per frame and lateness
//     accumulates (never caught up). p = 0 ticks every frame from the next frame on.
//   Timer(d): 0 once after d, then completes. Timer(d, p): first at d, then every p.
//   EveryUpdate() / EveryFixedUpdate(): 0,1,2,… once per frame / per physics step; the first run
//     after subscribing only primes the stream, so 0 arrives at the second run.
// Timers and per-frame streams run in Phase::Update, per-step streams in Phase::FixedUpdate.
// Game time is scaled; the IgnoreTimeScale variants poll real time once per frame.
// Subscribing and ticking allocate nothing (the callbacks are kept inline, the subscriptions'
// handles come from a pool). Disposing inside the callback is safe.
#include <cstdint>
#include <functional>

#include "engine/core/InlineFunction.h"

#include "engine/rx/Disposable.h"

namespace engine::rx {

enum class TimeSource { Game, Real };

class TimerObservable {
public:
    using OnNext = InlineFunction<void(int64_t), 96>;  // room for a bomb's fuse closure
    using OnCompleted = InlineFunction<void(), 96>;
    Disposable Subscribe(OnNext onNext, OnCompleted onCompleted = {}) const;

    enum class Kind { Timer, EveryUpdate, EveryFixedUpdate };
    Kind kind = Kind::Timer;
    double due = 0.0;      // seconds to the first value
    double period = -1.0;  // seconds between later values; < 0 = one value then complete
    TimeSource source = TimeSource::Game;
};

class Observable {
public:
    static TimerObservable Interval(double period, TimeSource source = TimeSource::Game);
    static TimerObservable IntervalIgnoreTimeScale(double period) {
        return Interval(period, TimeSource::Real);
    }
    static TimerObservable Timer(double due, TimeSource source = TimeSource::Game);
    static TimerObservable Timer(double due, double period, TimeSource source = TimeSource::Game);
    static TimerObservable TimerIgnoreTimeScale(double due) { return Timer(due, TimeSource::Real); }
    static TimerObservable EveryUpdate();
    static TimerObservable EveryFixedUpdate();

    // Live subscriptions (tests, leak checks).
    static int ActiveCount();
    // Drops every subscription without completing it (world reset).
    static void DisposeAll();
};

}  // namespace engine::rx
