#pragma once
// Deferred routines on the frame loop (Phase::Tasks), written as C++20 coroutines:
//
//   Routine Blink(Light* l) {
//       for (int i = 0; i < 3; ++i) { l->On(); co_await Wait::Seconds(0.5f); l->Off(); co_await
//       Wait::Frame(); } co_await Fade(l);                       // nested routine: resumes here when it ends
//   }
//   TaskHandle h = Tasks::Start(Blink(light));  // runs at once up to its first wait
//   h.Stop();
//
// A wait always lasts at least until the next frame. Wait::Seconds uses scaled game time,
// Wait::RealSeconds real time. Tasks::Run(lambda) keeps the lambda (and its captures) alive for the
// whole routine, which a coroutine lambda called in place would not.
// Tasks::DelayedCall runs an action once after a delay; a TaskGroup stops all its tasks when disposed.
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/rx/Disposable.h"

namespace engine {

namespace detail {
struct TaskState;
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    struct promise_type {
        detail::TaskState* task = nullptr;
        std::coroutine_handle<> parent;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        static void* operator new(std::size_t bytes) { return PoolAllocate(bytes); }
        static void operator delete(void* p, std::size_t bytes) noexcept { PoolFree(p, bytes); }
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _h = o._h;
            o._h = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Awaiting a routine runs it as a nested step of the caller's task.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle handle() const { return _h; }

private:
    void Reset() {
        if (_h) _h.destroy();
        _h = {};
    }
    Handle _h{};
};

namespace detail {
enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Until };
struct TaskState {
    Routine root;
    std::function<Routine()> factory;  // owns a lambda's captures while its routine runs
    std::function<void()> action;      // a delayed call instead of a routine
    std::coroutine_handle<> leaf;      // the innermost routine, resumed when the wait is over
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    int waitFrame = 0;
    std::function<bool()> predicate;
    bool done = false, running = false, stopRequested = false, failed = false;
};
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

struct Wait {
    static detail::WaitAwaiter Frame() { return {detail::WaitKind::Frame, 0.0, {}}; }
    static detail::WaitAwaiter Seconds(double s) { return {detail::WaitKind::GameSeconds, s, {}}; }
    static detail::WaitAwaiter RealSeconds(double s) { return {detail::WaitKind::RealSeconds, s, {}}; }
    // Checked once per frame from the next frame on.
    static detail::WaitAwaiter Until(std::function<bool()> p) {
        return {detail::WaitKind::Until, 0.0, std::move(p)};
    }
};

class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<detail::TaskState> s) : _s(std::move(s)) {}
    // Stops the routine (or cancels the delayed call). Safe from inside the routine itself and
    // on a task that already ended.
    void Stop() const;
    void Cancel() const { Stop(); }
    bool IsRunning() const;
    rx::Disposable AsDisposable() const;

private:
    std::weak_ptr<detail::TaskState> _s;
};

class Tasks {
public:
    static TaskHandle Start(Routine r);
    static TaskHandle Run(std::function<Routine()> factory);
    static TaskHandle DelayedCall(double seconds, std::function<void()> action, bool realTime = false);
    static void StopAll();
    static int RunningCount();
};

// A group of tasks released together. Clear() stops them and stays usable; Dispose() also makes
// later Add() stop the task at once.
class TaskGroup final : public rx::IDisposable {
public:
    ~TaskGroup() override { Dispose(); }
    TaskHandle Add(TaskHandle h);
    // Room for n tasks running at once (the list keeps it).
    void Reserve(int n) { _tasks.reserve((size_t)n); }
    TaskHandle Start(Routine r) { return Add(Tasks::Start(std::move(r))); }
    TaskHandle Run(std::function<Routine()> f) { return Add(Tasks::Run(std::move(f))); }
    TaskHandle DelayedCall(double s, std::function<void()> a, bool realTime = false) {
        return Add(Tasks::DelayedCall(s, std::move(a), realTime));
    }
    void Clear();
    void Dispose() override;
    int RunningCount() const;

private:
    std::vector<TaskHandle> _tasks;
    bool _disposed = false;
};

// Actions posted from any thread run on the main thread at the next Phase::Tasks.
class MainThreadDispatcher {
public:
    static void Post(std::function<void()> action);
    static int PendingCount();
};

}  // namespace engine
