/*
 * Drives coroutines and delayed calls from one hook in Phase::Tasks, with a TaskState per task as
 * the shared record. Starting a task stores its root frame there and runs it to its first wait; an
 * awaiter then records what to wait for, and RunTasks resumes the innermost frame once Ready
 * agrees. A routine that ends hands control to its parent, or marks the task done so that Finish
 * destroys the frames. Handles and groups only refer to tasks weakly, while the scheduler's list
 * owns them.
 */
#include "engine/tasks/Tasks.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <new>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

namespace engine {


namespace {

using detail::TaskState;
using detail::WaitKind;

// Only _posted is guarded by the mutex. The task list and the states are touched without a lock,
// so everything except posting belongs on the loop's thread.
class Scheduler {
public:
    static Scheduler& Get() {
        static Scheduler s;
        return s;
    }

    std::shared_ptr<TaskState> Add() {
        auto t = std::allocate_shared<TaskState>(PoolAllocator<TaskState>());
        t->waitFrame = Time::FrameCount();
        _tasks.push_back(t);
        return t;
    }

    // Resumes the innermost routine of t; destroys the frames if it was stopped meanwhile.
    void Resume(TaskState& t) {
        t.running = true;
        t.wait = WaitKind::None;
        t.leaf.resume();
        t.running = false;
        // By now the coroutine is suspended, either at a wait or at its end, so its frame may be
        // destroyed.
        if (t.stopRequested || t.done) Finish(t);
    }

    void Finish(TaskState& t) {
        // Set first, because destroying the frames below runs destructors that may call Stop on
        // this same task, which then returns at once.
        t.done = true;
        t.running = false;
        // Destroying the root frame also destroys the nested Routine objects living in it, and so
        // their frames. The factory goes afterwards, since a lambda's coroutine may still use its
        // captures while its locals are destroyed.
        t.root = Routine();
        t.factory = nullptr;
        t.action = nullptr;
        t.predicate = nullptr;
        t.leaf = {};
    }

    bool Ready(TaskState& t) {
        int frame = Time::FrameCount();
        // A wait begun in frame 10 is first tested in frame 11, even for zero seconds or a
        // predicate that already holds.
        if (frame <= t.waitFrame) return false;
        switch (t.wait) {
            case WaitKind::None:
            case WaitKind::Frame:
                return true;
            case WaitKind::GameSeconds:
                return Time::TimeD() >= t.until;
            case WaitKind::RealSeconds:
                return Time::RealtimeSinceStartup() >= t.until;
            case WaitKind::Until:
                return !t.predicate || t.predicate();
        }
        return true;
    }

    void RunTasks() {
        // The dispatcher first: what other threads posted since the last frame.
        {
            std::lock_guard<std::mutex> lock(_postMutex);
            // Actions run after the lock is released, so one may post another without deadlock;
            // the new one lands in _posted and runs next frame.
            _running.swap(_posted);
        }
        for (auto& a : _running) {
            try {
                a();
            } catch (const std::exception& e) {
                Log::Error("Posted action threw: {}", e.what());
            }
        }
        _running.clear();

        // Tasks started by a callback below have waitFrame == this frame, so they wait.
        for (size_t i = 0; i < _tasks.size(); ++i) {
            TaskState& t = *_tasks[i];
            if (t.done || !Ready(t)) continue;
            if (t.action) {
                auto a = std::move(t.action);
                t.action = nullptr;
                // Marked done before the call, so a Stop from inside the action does nothing and
                // RunningCount no longer counts it.
                t.done = true;
                try {
                    a();
                } catch (const std::exception& e) {
                    Log::Error("Delayed call threw: {}", e.what());
                }
                Finish(*_tasks[i]);
                continue;
            }
            auto keep = _tasks[i];
            Resume(*keep);
        }
        std::erase_if(_tasks, [](const std::shared_ptr<TaskState>& t) { return t->done; });
    }

    void StopAll() {
        // Copy: stopping a routine destroys frames whose destructors may start or stop tasks.
        auto all = _tasks;
        for (auto& t : all) Stop(*t);
        std::erase_if(_tasks, [](const std::shared_ptr<TaskState>& t) { return t->done; });
    }

    void Stop(TaskState& t) {
        if (t.done) return;
        if (t.running) {
            t.stopRequested = true;  // finished by Resume once the routine is off the stack
            return;
        }
        Finish(t);
    }

    int Running() const {
        int n = 0;
        // Tasks that have ended can stay in the list until the next sweep, so they are skipped
        // here.
        for (auto& t : _tasks) n += t->done ? 0 : 1;
        return n;
    }

    void Post(std::function<void()> a) {
        std::lock_guard<std::mutex> lock(_postMutex);
        _posted.push_back(std::move(a));
    }
    int Pending() {
        std::lock_guard<std::mutex> lock(_postMutex);
        return (int)_posted.size();
    }
    void ClearPosted() {
        std::lock_guard<std::mutex> lock(_postMutex);
        _posted.clear();
    }

private:
    Scheduler() {
        _tasks.reserve(64);
        _posted.reserve(64);
        _running.reserve(64);
        FrameLoop::AddHook(Phase::Tasks, [] { Get().RunTasks(); });
        FrameLoop::AddResetHook([] {
            Get().StopAll();
            // Cleared after the tasks are stopped, so anything their destructors post is dropped
            // too.
            Get().ClearPosted();
        });
    }

    std::vector<std::shared_ptr<TaskState>> _tasks;
    std::mutex _postMutex;
    std::vector<std::function<void()>> _posted, _running;
};

// Forces construction during static initialization, so the hooks are registered even if no task is
// ever started.
const bool g_installed = (Scheduler::Get(), true);

}  // namespace

// ---- coroutine plumbing

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    TaskState* t = p.task;
    // After a failure the parent is not resumed: an exception in a nested routine ends the whole
    // task, not just that step.
    if (t && p.parent && !t->failed) {
        t->leaf = p.parent;
        return p.parent;  // the caller goes on in the same frame
    }
    if (t) t->done = true;
    // Returns control to Resume, which sees done and destroys the frames; this one is still in use
    // here.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine threw: {}", e.what());
    } catch (...) {
        Log::Error("Routine threw an unknown exception");
    }
    // The coroutine goes on to its final suspend point after this, where FinalAwaiter reads the
    // flag.
    if (task) task->failed = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& cp = _h.promise();
    cp.parent = parent;
    cp.task = parent.promise().task;
    // The child becomes the frame to resume after a wait, and returning its handle starts it at
    // once, in the same frame.
    if (cp.task) cp.task->leaf = _h;
    return _h;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    TaskState* t = h.promise().task;
    if (!t) return;
    t->leaf = h;
    t->wait = kind;
    t->waitFrame = Time::FrameCount();
    if (kind == WaitKind::GameSeconds) t->until = Time::TimeD() + seconds;
    // The deadline counts from the moment of waiting: 0.5 seconds awaited at 2.0 gives 2.5, and
    // the first frame at or past that resumes the routine.
    if (kind == WaitKind::RealSeconds) t->until = Time::RealtimeSinceStartup() + seconds;
    if (kind == WaitKind::Until) t->predicate = std::move(predicate);
}

// ---- public API

TaskHandle Tasks::Start(Routine r) {
    if (!r.handle()) return {};
    auto t = Scheduler::Get().Add();
    t->root = std::move(r);
    // The raw pointer stays valid because the state owns the root frame and so outlives it.
    t->root.handle().promise().task = t.get();
    t->leaf = t->root.handle();
    auto keep = t;
    Scheduler::Get().Resume(*keep);
    return TaskHandle(t);
}

TaskHandle Tasks::Run(std::function<Routine()> factory) {
    if (!factory) return {};
    auto t = Scheduler::Get().Add();
    // Stored before it is called, because a lambda's coroutine reaches its captures through the
    // closure object, which must stay in place until the frame is gone.
    t->factory = std::move(factory);
    t->root = t->factory();
    if (!t->root.handle()) {
        t->done = true;
        return TaskHandle(t);
    }
    t->root.handle().promise().task = t.get();
    t->leaf = t->root.handle();
    auto keep = t;
    Scheduler::Get().Resume(*keep);
    return TaskHandle(t);
}

TaskHandle Tasks::DelayedCall(double seconds, std::function<void()> action, bool realTime) {
    auto t = Scheduler::Get().Add();
    t->action = std::move(action);
    t->wait = realTime ? WaitKind::RealSeconds : WaitKind::GameSeconds;
    t->until = (realTime ? Time::RealtimeSinceStartup() : Time::TimeD()) + seconds;
    return TaskHandle(t);
}

void Tasks::StopAll() { Scheduler::Get().StopAll(); }
int Tasks::RunningCount() { return Scheduler::Get().Running(); }

void TaskHandle::Stop() const {
    if (auto s = _s.lock()) Scheduler::Get().Stop(*s);
}
bool TaskHandle::IsRunning() const {
    auto s = _s.lock();
    return s && !s->done && !s->stopRequested;
}
// Holds only a weak handle, so it does not keep the task alive. Dropping it without calling
// Dispose leaves the task running.
rx::Disposable TaskHandle::AsDisposable() const {
    TaskHandle h = *this;
    return rx::MakeDisposable([h] { h.Stop(); });
}

TaskHandle TaskGroup::Add(TaskHandle h) {
    // Start and Run have already taken the routine to its first wait by the time it gets here, so
    // that part runs even for a disposed group.
    if (_disposed) {
        h.Stop();
        return h;
    }
    // Ended tasks are pruned on each add, so the list does not grow with every task ever started.
    std::erase_if(_tasks, [](const TaskHandle& t) { return !t.IsRunning(); });
    _tasks.push_back(h);
    return h;
}
void TaskGroup::Clear() {
    std::vector<TaskHandle> all;
    all.swap(_tasks);
    for (auto& t : all) t.Stop();
    // The list's room stays, unless stopping a task started others.
    all.clear();
    if (_tasks.empty()) _tasks.swap(all);
}
void TaskGroup::Dispose() {
    if (_disposed) return;
    // Set before Clear, so a task added to the group while others are being stopped is itself
    // stopped by Add.
    _disposed = true;
    Clear();
}
int TaskGroup::RunningCount() const {
    int n = 0;
    for (auto& t : _tasks) n += t.IsRunning() ? 1 : 0;
    return n;
}

void MainThreadDispatcher::Post(std::function<void()> action) {
    // Empty actions are dropped here, since calling an empty std::function in RunTasks would
    // throw.
    if (action) Scheduler::Get().Post(std::move(action));
}
int MainThreadDispatcher::PendingCount() { return Scheduler::Get().Pending(); }

}  // namespace engine
