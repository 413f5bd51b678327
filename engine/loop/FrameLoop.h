#pragma once
// One frame, in order:
//   events -> input -> fixed steps (each: FixedUpdate, per-physics-step streams, physics step,
//   collision/trigger callbacks) -> Update, per-frame streams and timers -> tweens -> deferred tasks
//   -> LateUpdate -> camera rig -> render -> present -> deferred destroys and scene loads.
// Engine modules plug into the phases with hooks; the loop itself allocates nothing once warm.
#include <functional>
#include <vector>

namespace engine {

enum class Phase {
    Events,         // platform events (window, app pause/resume)
    Input,          // fingers and keys
    FixedUpdate,    // after all components' FixedUpdate: per-physics-step streams
    PhysicsStep,    // the physics world steps once
    PhysicsEvents,  // collision and trigger callbacks
    Update,         // after all components' Update: per-frame streams and timers
    Tweens,
    Tasks,          // deferred routines, delayed calls, the main-thread dispatcher
    LateUpdate,     // after all components' LateUpdate
    CameraRig,
    Render,
    Present,
    EndOfFrame,     // after deferred destroys and scene loads
    Count
};

class FrameLoop {
public:
    using Hook = std::function<void()>;
    // Lower order runs first within a phase. Returns an id for RemoveHook.
    static int AddHook(Phase phase, Hook hook, int order = 0);
    static void RemoveHook(int id);

    // Runs one frame of `dt` real seconds (time scale, the delta cap and the fixed-step accumulator apply).
    static void RunFrame(float dt);
    // Steps n frames with a fixed delta (tests, headless races).
    static void Step(int frames, float dt = 1.f / 60.f);
    // Number of fixed steps the last frame ran.
    static int LastFixedSteps();

    // Resets time, destroys every object, drops pending scene loads (hooks stay registered).
    static void ResetWorld();
    // Called by ResetWorld after the objects are gone: engine modules drop their timers, tweens, tasks.
    static void AddResetHook(Hook hook);
};

}  // namespace engine
