/*
 * Runs each frame by calling the registered hooks phase by phase, interleaved with direct calls to
 * Runtime and SceneManager. State sits in one static LoopState reached through S(). RunFrame
 * advances the clocks in Time::s first, because the fixed-step loop is measured against them.
 */
#include "engine/loop/FrameLoop.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
struct HookEntry {
    int id;
    int order;
    FrameLoop::Hook fn;
};
struct LoopState {
    std::vector<HookEntry> hooks[(int)Phase::Count];
    int nextId = 1;
    int lastFixedSteps = 0;
    std::vector<FrameLoop::Hook> resetHooks;
};
// Built on first call, so hooks can be added even from another file's static initialiser.
LoopState& S() {
    static LoopState s;
    return s;
}
void RunPhase(Phase p) {
    auto& v = S().hooks[(int)p];
    for (size_t i = 0; i < v.size(); ++i) v[i].fn();
}
}  // namespace

int FrameLoop::AddHook(Phase phase, Hook hook, int order) {
    auto& v = S().hooks[(int)phase];
    // One counter serves all phases, which lets RemoveHook search by id alone.
    int id = S().nextId++;
    HookEntry e{id, order, std::move(hook)};
    // The list stays sorted, and equal orders keep registration order: adding 0 to orders 0, 0, 5
    // inserts at index 2.
    auto it = std::upper_bound(v.begin(), v.end(), order, [](int o, const HookEntry& h) { return o < h.order; });
    v.insert(it, std::move(e));
    return id;
}

void FrameLoop::RemoveHook(int id) {
    for (auto& v : S().hooks) v.erase(std::remove_if(v.begin(), v.end(), [id](auto& h) { return h.id == id; }), v.end());
}

void FrameLoop::RunFrame(float dt) {
    auto& t = Time::s;
    float unscaled = std::min(dt, t.maximumDeltaTime);
    t.unscaledDeltaTime = unscaled;
    t.deltaTime = unscaled * t.timeScale;
    // Takes the uncapped dt, so after a long stall realtime moves ahead of unscaledTime.
    t.realtime += dt;
    t.unscaledTime += unscaled;
    t.time += t.deltaTime;
    t.frameCount++;

    RunPhase(Phase::Events);
    RunPhase(Phase::Input);
    Runtime::RunStarts();

    int steps = 0;
    if (t.timeScale > 0.f) {
        // Leftover time carries over: with a step of 0.02 and time at 0.05, fixedTime stops at
        // 0.04 after two steps. The 1e-9 keeps rounding from delaying a step that is due.
        while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) {
            t.fixedTime += t.fixedDeltaTime;
            t.inFixedStep = true;
            Runtime::RunFixedUpdate();
            RunPhase(Phase::FixedUpdate);
            RunPhase(Phase::PhysicsStep);
            RunPhase(Phase::PhysicsEvents);
            t.inFixedStep = false;
            ++steps;
        }
    }
    S().lastFixedSteps = steps;

    Runtime::RunStarts();
    Runtime::RunUpdate();
    RunPhase(Phase::Update);
    RunPhase(Phase::Tweens);
    RunPhase(Phase::Tasks);
    Runtime::RunLateUpdate();
    RunPhase(Phase::LateUpdate);
    RunPhase(Phase::CameraRig);
    RunPhase(Phase::Render);
    RunPhase(Phase::Present);
    Runtime::ProcessDestroys();
    if (SceneManager::HasPendingLoad()) {
        SceneManager::ApplyPendingLoad();
        // A new scene's fixed steps start in step with its first frame, as the first scene's do:
        // the fraction of a step left over from the old scene is dropped, so a scene plays the
        // same whenever it is loaded.
        t.fixedTime = t.time;
    }
    RunPhase(Phase::EndOfFrame);
}

void FrameLoop::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) RunFrame(dt);
}

int FrameLoop::LastFixedSteps() { return S().lastFixedSteps; }

void FrameLoop::ResetWorld() {
    Runtime::DestroyAll(false);
    SceneManager::ResetForTests();
    for (auto& h : S().resetHooks) h();
    // Comes last, so the reset hooks still see the old clock.
    Time::Reset();
}

void FrameLoop::AddResetHook(Hook hook) { S().resetHooks.push_back(std::move(hook)); }

}  // namespace engine
