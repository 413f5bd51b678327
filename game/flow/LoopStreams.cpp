/*
 * Runs subscribed callbacks from the frame loop through three channels: per frame, per interval
 * and per physics step. Subscribing wraps the function in a shared Entry; the disposable handed
 * back only marks that entry dead, and the channel removes it at the end of a run. A channel hooks
 * itself into the frame loop on first use and stays hooked.
 */
#include "game/flow/LoopStreams.h"

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

namespace skylane {
using namespace engine;

namespace {

struct Entry {
    std::function<void()> fn;
    bool alive = true;
    float period = 0.f;    // intervals only
    double due = 0.0;
    int lastFrame = -1;
};

struct Channel {
    std::vector<std::shared_ptr<Entry>> entries;
    std::vector<std::shared_ptr<Entry>> added;  // joined during a run, start next run
    bool running = false;
    bool hooked = false;

    // The physics channel passes false for both flags and so skips the frame checks, since several
    // physics steps can fall into one frame.
    void Run(bool intervals, bool perFrame) {
        running = true;
        for (auto& e : entries) {
            if (!e->alive) continue;
            if (intervals) {
                if (Time::TimeD() + 1e-9 < e->due || e->lastFrame == Time::FrameCount()) continue;
                e->lastFrame = Time::FrameCount();
                // Counted from now, not from the old due time: with a period of 0.05 and due at
                // 10.05, a frame at 10.06 fires and sets 10.11, not 10.10.
                e->due = Time::TimeD() + e->period;
            } else if (perFrame && e->lastFrame == Time::FrameCount()) {
                continue;  // the first value comes on the frame after subscribing
            }
            e->fn();
        }
        running = false;
        // Dead entries go only after the loop, because erasing during it would invalidate the
        // iterator.
        std::erase_if(entries, [](const auto& e) { return !e->alive; });
        if (!added.empty()) {
            for (auto& e : added)
                if (e->alive) entries.push_back(std::move(e));
            added.clear();
        }
    }
    rx::Disposable Add(std::shared_ptr<Entry> e) {
        if (running)
            added.push_back(e);
        else
            entries.push_back(e);
        std::weak_ptr<Entry> weak = e;
        // The weak pointer makes a late dispose harmless once the entry is gone. Disposing during
        // a run also silences an entry whose turn hasn't come yet.
        return rx::MakeDisposable([weak] {
            if (auto s = weak.lock()) s->alive = false;
        });
    }
};

Channel& UpdateChannel() {
    static Channel c;
    if (!c.hooked) {
        c.hooked = true;
        FrameLoop::AddHook(Phase::Update, [] { UpdateChannel().Run(false, true); }, 0);
    }
    return c;
}
Channel& IntervalChannel() {
    static Channel c;
    if (!c.hooked) {
        c.hooked = true;
        FrameLoop::AddHook(Phase::Update, [] { IntervalChannel().Run(true, false); }, 1);
    }
    return c;
}
Channel& FixedChannel() {
    static Channel c;
    if (!c.hooked) {
        c.hooked = true;
        FrameLoop::AddHook(Phase::FixedUpdate, [] { FixedChannel().Run(false, false); }, 0);
    }
    return c;
}

}  // namespace

rx::Disposable LoopStreams::EveryUpdate(std::function<void()> fn) {
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    e->lastFrame = Time::FrameCount();
    return UpdateChannel().Add(e);
}

rx::Disposable LoopStreams::EveryFixedUpdate(std::function<void()> fn) {
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    return FixedChannel().Add(e);
}

rx::Disposable LoopStreams::Interval(float period, std::function<void()> fn) {
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    e->period = period;
    e->due = Time::TimeD() + period;
    e->lastFrame = Time::FrameCount();
    return IntervalChannel().Add(e);
}

}  // namespace skylane
