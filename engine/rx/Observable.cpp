#include "engine/rx/Observable.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

namespace engine::rx {
namespace {

// Slots are heap-stable (a callback may subscribe and grow the list while it runs) and reused
// through a free list, so the list only grows when more streams are alive at once than before.
struct Slot {
    TimerObservable::Kind kind{};
    TimeSource source{};
    bool active = false;
    bool running = false;  // its callback is on the stack: keep the closures alive
    // Raised on each release and not reset on reuse, so a handle taken at 7 cannot touch the
    // slot's next occupant at 8.
    uint32_t generation = 0;
    // A negative period marks a one-shot timer; zero ticks at most once per frame.
    double due = 0.0, period = -1.0;
    int lastFrame = 0;     // frame of subscription or of the previous tick
    int64_t startRun = 0;  // first scheduler run this slot takes part in
    int64_t counter = 0;
    TimerObservable::OnNext onNext;
    TimerObservable::OnCompleted onCompleted;
};

// A subscription's handle; the slot's generation tells a stale handle from the slot's new owner.
class SlotDisposable final : public IDisposable {
public:
    SlotDisposable(int idx, uint32_t gen) : _idx(idx), _gen(gen) {}
    void Dispose() override;

private:
    int _idx;
    uint32_t _gen;
};

// Handles are shared pointers; their blocks (object and count together) come from the block pool,
// so subscribing mid-race does not reach the heap.
Disposable MakeSlotHandle(int idx, uint32_t gen) {
    return std::allocate_shared<SlotDisposable>(PoolAllocator<SlotDisposable>(), idx, gen);
}

double Now(TimeSource s) { return s == TimeSource::Real ? Time::RealtimeSinceStartup() : Time::TimeD(); }

class Scheduler {
public:
    static Scheduler& Get() {
        static Scheduler s;
        return s;
    }

    Disposable Add(const TimerObservable& o, TimerObservable::OnNext n, TimerObservable::OnCompleted c) {
        int idx;
        if (!_free.empty()) {
            idx = _free.back();
            _free.pop_back();
        } else {
            idx = (int)_slots.size();
            _slots.push_back(std::make_unique<Slot>());
        }
        Slot& s = *_slots[(size_t)idx];
        s.kind = o.kind;
        s.source = o.source;
        s.active = true;
        s.due = Now(o.source) + (o.due < 0 ? 0 : o.due);
        s.period = o.period;
        s.lastFrame = Time::FrameCount();
        s.startRun = (o.kind == TimerObservable::Kind::EveryFixedUpdate ? _fixedRuns : _updateRuns) + 1;
        s.counter = 0;
        s.onNext = std::move(n);
        s.onCompleted = std::move(c);
        ++_active;
        uint32_t gen = s.generation;
        return MakeSlotHandle(idx, gen);
    }

    void Release(int idx, uint32_t gen) {
        if (idx < 0 || idx >= (int)_slots.size()) return;
        Slot& s = *_slots[(size_t)idx];
        if (!s.active || s.generation != gen) return;
        Free(idx);
    }

    void RunUpdate() {
        ++_updateRuns;
        // New slots added by callbacks start at a later run, so a plain index walk is safe.
        for (size_t i = 0; i < _slots.size(); ++i) {
            Slot& s = *_slots[i];
            if (!s.active || s.kind == TimerObservable::Kind::EveryFixedUpdate || s.startRun > _updateRuns)
                continue;
            if (s.kind == TimerObservable::Kind::EveryUpdate) {
                if (s.startRun == _updateRuns) continue;  // priming run
                Fire((int)i, s.counter++, false);
                continue;
            }
            int frame = Time::FrameCount();
            // Even with a zero delay, a timer fires neither in the frame it was subscribed in nor
            // twice in one frame.
            if (frame <= s.lastFrame) continue;
            double now = Now(s.source);
            if (now < s.due) continue;
            bool last = s.period < 0.0;
            if (!last) {
                s.lastFrame = frame;
                // Counted from now, so missed ticks are not replayed: with a period of 1, a tick
                // due at 1.0 but reached at 1.3 is next due at 2.3.
                s.due = now + s.period;
            }
            Fire((int)i, s.counter++, last);
        }
    }

    void RunFixed() {
        ++_fixedRuns;
        for (size_t i = 0; i < _slots.size(); ++i) {
            Slot& s = *_slots[i];
            if (!s.active || s.kind != TimerObservable::Kind::EveryFixedUpdate || s.startRun >= _fixedRuns)
                continue;
            Fire((int)i, s.counter++, false);
        }
    }

    // Ends the streams without calling onCompleted. Handles still held go stale and do nothing
    // when disposed.
    void DisposeAll() {
        for (size_t i = 0; i < _slots.size(); ++i)
            if (_slots[i]->active) Free((int)i);
    }
    int Active() const { return _active; }

private:
    // Streams alive at once in a busy race stay well under this; beyond it, slots and handles
    // still work and simply allocate.
    static constexpr int Room = 256;
    Scheduler() {
        _slots.reserve(Room);
        _free.reserve(Room);
        for (int i = Room - 1; i >= 0; --i) {
            _slots.push_back(std::make_unique<Slot>());
            _free.push_back(Room - 1 - i);
        }
        std::sort(_free.begin(), _free.end(), std::greater<int>());
        // Fill the pool with the handles' blocks: make them all, then let them go.
        std::vector<Disposable> warm;
        warm.reserve(Room);
        for (int i = 0; i < Room; ++i) warm.push_back(MakeSlotHandle(-1, 0));
        warm.clear();
        FrameLoop::AddHook(
            Phase::Update, [] { Get().RunUpdate(); }, -100);
        FrameLoop::AddHook(
            Phase::FixedUpdate, [] { Get().RunFixed(); }, -100);
        FrameLoop::AddResetHook([] { Get().DisposeAll(); });
    }

    void Fire(int idx, int64_t value, bool last) {
        Slot& s = *_slots[(size_t)idx];
        uint32_t gen = s.generation;
        s.running = true;
        try {
            if (s.onNext) s.onNext(value);
            if (last && s.active && s.generation == gen && s.onCompleted) s.onCompleted();
        } catch (const std::exception& e) {
            Log::Error("Timer callback threw: {}", e.what());
        }
        s.running = false;
        if (s.generation != gen) {  // released inside the callback: finish the cleanup now
            s.onNext = nullptr;
            s.onCompleted = nullptr;
            Recycle(idx);
        } else if (last) {
            Free(idx);
        }
    }

    void Free(int idx) {
        Slot& s = *_slots[(size_t)idx];
        s.active = false;
        ++s.generation;
        --_active;
        if (s.running) return;  // Fire() recycles it once the callback returns
        s.onNext = nullptr;
        s.onCompleted = nullptr;
        Recycle(idx);
    }

    // The free list is kept highest first so the lowest free slot is reused: slots fire in index
    // order, and after a world reset the subscriptions fill the slots in subscription order again,
    // as on a fresh start (a seeded run then repeats exactly).
    void Recycle(int idx) { _free.insert(std::lower_bound(_free.begin(), _free.end(), idx, std::greater<int>()), idx); }

    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<int> _free;
    int64_t _updateRuns = 0, _fixedRuns = 0;
    int _active = 0;
};

void SlotDisposable::Dispose() { Scheduler::Get().Release(_idx, _gen); }

}  // namespace

Disposable TimerObservable::Subscribe(OnNext onNext, OnCompleted onCompleted) const {
    return Scheduler::Get().Add(*this, std::move(onNext), std::move(onCompleted));
}

TimerObservable Observable::Interval(double period, TimeSource source) {
    return Timer(period, period, source);
}
TimerObservable Observable::Timer(double due, TimeSource source) {
    TimerObservable o;
    o.due = due;
    o.source = source;
    return o;
}
TimerObservable Observable::Timer(double due, double period, TimeSource source) {
    TimerObservable o;
    o.due = due;
    // A negative period would turn this into a one-shot timer, so it is raised to 0 and keeps
    // repeating.
    o.period = period < 0 ? 0 : period;
    o.source = source;
    return o;
}
TimerObservable Observable::EveryUpdate() {
    TimerObservable o;
    o.kind = TimerObservable::Kind::EveryUpdate;
    return o;
}
TimerObservable Observable::EveryFixedUpdate() {
    TimerObservable o;
    o.kind = TimerObservable::Kind::EveryFixedUpdate;
    return o;
}
int Observable::ActiveCount() { return Scheduler::Get().Active(); }
void Observable::DisposeAll() { Scheduler::Get().DisposeAll(); }

}  // namespace engine::rx

namespace engine::rx {
namespace {
// Install the hooks at start-up, never in the middle of a phase.
const bool g_installed = (Scheduler::Get(), true);
}  // namespace
}  // namespace engine::rx
