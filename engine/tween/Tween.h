#pragma once
// The tween manager. Every tween is advanced in Phase::Tweens (after Update) by the frame's
// delta time (SetUpdate(true): unscaled real time). Per update, for one tween:
//   1. a running delay absorbs the time; the update that ends it passes the excess on;
//   2. first non-delayed update: the start value is read from the target (so a delayed tween
//      starts from where the object is after the delay), OnStart;
//   3. the position advances, carrying over loop boundaries; value = start + change * E(u)
//      (Yoyo runs odd loops backwards, Incremental shifts the start by one change per loop);
//   4. callbacks: OnUpdate, OnStepComplete once per loop finished, OnComplete (finite loops),
//      then OnKill when a completed tween is removed.
// A tween bound to a target (an engine Object; shortcut tweens bind the Transform's GameObject)
// ends silently once the target is destroyed: the setter is not called again, OnKill fires,
// OnComplete does not. Tween objects are pooled: updating allocates nothing.
// A Tween value is a handle; once its tween is gone every call on it does nothing.
#include <cstdint>
#include <functional>

#include "engine/core/InlineFunction.h"

#include "engine/math/Mathf.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class Transform;

enum class LoopType { Restart, Yoyo, Incremental };
// Fast: Euler angles the short way; FastBeyond360: the Euler difference as given (spins);
// LocalAxisAdd / WorldAxisAdd: the end value is added to the start rotation in local / parent axes.
enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd, WorldAxisAdd };

namespace detail {
struct TweenCore;
}

class Tween {
public:
    using Callback = InlineFunction<void()>;  // kept inline: starting a tween allocates nothing
    Tween() = default;

    // Creation settings: ignored once the tween has been updated.
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    Tween& SetRelative(bool relative = true);                       // end = start + end
    Tween& SetAutoKill(bool autoKill);
    // Settings that can change at any time.
    Tween& SetEase(Ease ease, float overshoot = Easing::DefaultOvershoot);
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetTarget(Object* target);
    Tween& SetId(int id);
    Tween& OnStart(Callback c);
    Tween& OnUpdate(Callback c);
    Tween& OnStepComplete(Callback c);
    Tween& OnComplete(Callback c);
    Tween& OnKill(Callback c);

    // Kill(true) first jumps to the end and completes (unless the loops are infinite).
    void Kill(bool complete = false);
    // Jumps to the end: OnComplete, then OnKill if it auto-kills. Infinite loops ignore it.
    void Complete();
    void Pause();
    void Play();
    // Back to the start (the delay runs again); keeps a tween that did not auto-kill usable.
    void Restart();

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    float Elapsed() const;  // position within the current loop, seconds
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }

private:
    friend class Tweens;
    Tween(detail::TweenCore* c, uint32_t gen) : _core(c), _gen(gen) {}
    detail::TweenCore* Live() const;
    detail::TweenCore* _core = nullptr;
    uint32_t _gen = 0;
};

class Tweens {
public:
    // Generic value tweens over a getter and a setter (anchored positions, volumes, materials…).
    static Tween To(InlineFunction<float()> get, InlineFunction<void(float)> set, float end, float duration);
    // Ints: the setter gets the value rounded half to even; the last value is exactly `end`.
    static Tween To(InlineFunction<int()> get, InlineFunction<void(int)> set, int end, float duration);
    static Tween To(InlineFunction<Vector2()> get, InlineFunction<void(Vector2)> set, Vector2 end,
                    float duration);
    static Tween To(InlineFunction<Vector3()> get, InlineFunction<void(Vector3)> set, Vector3 end,
                    float duration);
    static Tween To(InlineFunction<Color()> get, InlineFunction<void(Color)> set, Color end, float duration);
    // Only the alpha of a colour.
    static Tween ToAlpha(InlineFunction<Color()> get, InlineFunction<void(Color)> set, float endAlpha,
                         float duration);

    // Transform shortcuts; they target the transform's GameObject.
    static Tween Move(Transform* t, Vector3 end, float duration);
    static Tween LocalMove(Transform* t, Vector3 end, float duration);
    static Tween Rotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform* t, Vector3 endEuler, float duration,
                             RotateMode mode = RotateMode::Fast);
    static Tween Scale(Transform* t, Vector3 end, float duration);
    static Tween Scale(Transform* t, float end, float duration) {
        return Scale(t, Vector3(end, end, end), duration);
    }
    // Along a Catmull-Rom curve through the start position, `middle` and `end`, at constant speed
    // (arc-length parameterised).
    static Tween Path(Transform* t, Vector3 middle, Vector3 end, float duration, bool local = false);

    // Kill by target; returns how many were killed.
    static int Kill(Object* target, bool complete = false);
    static int Kill(Transform* target, bool complete = false);
    static int KillById(int id, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();
    static int PooledCount();  // tween objects allocated so far

    // The curve used by Path(), exposed for the finish flight's previews and for tests:
    // s in [0,1] by parameter, not by arc length.
    static Vector3 CatmullRom3(const Vector3& a, const Vector3& b, const Vector3& c, float s);
};

}  // namespace engine
