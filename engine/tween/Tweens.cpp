/*
 * Runs tweens from a pool of reusable cores: a frame hook advances the active list, and handles
 * reach a core through a generation check. Creation takes a core, stores its accessors and end
 * value, and leaves the start value to be read when the tween really begins. From then on every
 * shown value is computed from start, change and the eased position, not from the previous value.
 * Kills mark a core dead at once, but recycling waits until no list walk or callback is running,
 * because it shifts indices and destroys closures. All state sits in one Manager, with no locking.
 */
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/loop/FrameLoop.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace detail {

// Float, Int and Vec share the default branches of Startup and Apply; Vec serves Vector2, Vector3
// and Color. Rotation and Path have branches of their own.
enum class ValueKind { Float, Int, Vec, Rotation, Path };

// One pooled tween. The accessors built by the To() overloads capture this object's address, so a
// live core has to stay where it is and must not be copied into another core.
struct TweenCore {
    uint32_t generation = 1;
    bool alive = false;
    int64_t createdRun = 0;  // manager run during which it was created (it waits for the next one)

    // settings
    float duration = 0.f, delay = 0.f, overshoot = Easing::DefaultOvershoot;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    // paused stops the delay as well as the motion, since Update skips the core entirely.
    bool relative = false, autoKill = true, realTime = false, paused = false;
    int id = 0;
    // Tells "never bound" from "bound, and the target has since died"; the weak reference reads as
    // null in both cases.
    bool hasTarget = false;
    Weak<Object> target;

    // state
    bool updatedOnce = false, delayDone = false, started = false, complete = false;
    float elapsedDelay = 0.f, position = 0.f;
    int completedLoops = 0;

    // values: up to four float components (float, Vector2/3, Color; rotations in Euler degrees)
    ValueKind kind = ValueKind::Float;
    int components = 1;
    bool alphaOnly = false;
    RotateMode rotateMode = RotateMode::Fast;
    Vector4 start{}, end{}, change{};
    Quaternion startRot = Quat::Identity();
    InlineFunction<Vector4()> get;
    InlineFunction<void(const Vector4&)> set;
    InlineFunction<Quaternion()> getRot;
    InlineFunction<void(const Quaternion&)> setRot;
    // The caller's accessors of a value tween, kept here as given: get/set reach them through the
    // core.
    InlineFunction<float()> getFloat;
    InlineFunction<void(float)> setFloat;
    InlineFunction<int()> getInt;
    InlineFunction<void(int)> setInt;
    InlineFunction<Vector2()> getVec2;
    InlineFunction<void(Vector2)> setVec2;
    InlineFunction<Vector3()> getVec3;
    InlineFunction<void(Vector3)> setVec3;
    InlineFunction<Color()> getColor;
    InlineFunction<void(Color)> setColor;

    // path: start, middle, end and a cumulative arc-length table
    static constexpr int PathSamples = 32;
    Vector3 pathMid{}, pathEnd{};
    std::array<float, PathSamples + 1> arc{};

    Tween::Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Rewinds progress only: settings, callbacks and the start and change values survive, which
    // RestartCore relies on.
    void ResetState() {
        updatedOnce = delayDone = started = complete = false;
        elapsedDelay = position = 0.f;
        completedLoops = 0;
    }
};

}  // namespace detail

using detail::TweenCore;
using detail::ValueKind;

// Two Catmull-Rom spans joined at b, each with its own t from 0 to 1: s = 0.25 is t = 0.5 between
// a and b, s = 0.75 is t = 0.5 between b and c. A span yields p1 at t = 0 and p2 at t = 1, so the
// curve passes through all three points, and s = 0.5 gives exactly b from the second span.
Vector3 Tweens::CatmullRom3(const Vector3& a, const Vector3& b, const Vector3& c, float s) {
    s = Mathf::Clamp01(s);
    Vector3 p0, p1, p2, p3;
    float t;
    if (s < 0.5f) {
        p0 = a + (a - b);  // mirrored phantom point before the start
        p1 = a;
        p2 = b;
        p3 = c;
        t = s * 2.f;
    } else {
        p0 = a;
        p1 = b;
        p2 = c;
        // Mirrored phantom point past the end, the counterpart of the one before the start.
        p3 = c + (c - b);
        t = s * 2.f - 1.f;
    }
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.f * p1) + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                   (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
}

namespace {

class Manager {
public:
    static Manager& Get() {
        static Manager m;
        return m;
    }

    // Room made up front: a finish (every racer's flight, the screen's flying icons) starts
    // dozens of tweens in a few frames, and growing the pool then would allocate mid-race.
    static constexpr int Prewarm = 160, ListRoom = 1024;

    // Hands out a blank, live core, preferring a recycled one. The caller still has to fill in
    // accessors, end value and duration before the next update reaches it.
    TweenCore* Create() {
        TweenCore* c;
        if (!_free.empty()) {
            c = _free.back();
            _free.pop_back();
        } else {
            _all.push_back(std::make_unique<TweenCore>());
            c = _all.back().get();
        }
        // The reset below would put the generation back to its initial value, and stale handles to
        // this core could then match again.
        uint32_t gen = c->generation;
        *c = TweenCore{};
        c->generation = gen;
        c->alive = true;
        // The loop in Update also reaches cores appended while it runs. One made during run 7 gets
        // 7, is skipped by the createdRun test in run 7 and advances in run 8; one made between
        // runs 7 and 8 gets 6 and also advances in run 8.
        c->createdRun = _updating ? _run : _run - 1;
        _active.push_back(c);
        return c;
    }

    void Update() {
        ++_run;
        _updating = true;
        float gameDt = Time::DeltaTime(), realDt = Time::UnscaledDeltaTime();
        // Walks by index and reads size() again each time, because callbacks may create tweens and
        // so grow or reallocate the list. Compaction is held off by _updating, so indices stay
        // put.
        for (size_t i = 0; i < _active.size(); ++i) {
            TweenCore* c = _active[i];
            if (!c->alive || c->paused || c->complete || c->createdRun >= _run) continue;
            Advance(*c, c->realTime ? realDt : gameDt);
        }
        _updating = false;
        MaybeCompact();
    }

    // Kills: OnKill now, recycled when no update is walking the list.
    void KillCore(TweenCore& c, bool complete) {
        if (!c.alive) return;
        // GotoEnd can run callbacks that kill this tween, or kill it itself when the target is
        // gone; the second alive test keeps OnKill from firing twice.
        if (complete && c.loops != -1 && !c.complete) GotoEnd(c);
        if (!c.alive) return;  // a callback killed it meanwhile
        // Marked dead and given a new generation before OnKill runs, so a handle used inside that
        // callback already finds nothing and a nested kill returns at once.
        c.alive = false;
        ++c.generation;
        Call(c.onKill, "OnKill");
        // May blank the core and put it on the free list, so callers must not treat c as the old
        // tween after KillCore returns.
        MaybeCompact();
    }

    void CompleteCore(TweenCore& c) {
        if (!c.alive || c.loops == -1 || c.complete) return;
        GotoEnd(c);
        // GotoEnd leaves the tween alive after OnComplete; auto-kill is applied here. A tween with
        // autoKill off stays in the list, complete, until it is killed or restarted.
        if (c.alive && c.autoKill) KillCore(c, false);
    }

    void RestartCore(TweenCore& c) {
        if (!c.alive) return;
        // Saved first because ResetState clears it.
        bool started = c.started;
        c.ResetState();
        c.paused = false;
        // With a delay, or before the first start, the tween goes back to waiting: the start value
        // is read and OnStart fires when it next begins. Without a delay, OnStart is not repeated.
        if (started && c.delay <= 0.f) {
            // start values stay those read at the first start; show the start at once
            c.started = true;
            c.delayDone = true;
            c.updatedOnce = true;
            Apply(c, 0.f, 0);
        }
    }

    // Kills every live tween that matches and returns the count. _hold is a counter rather than a
    // flag, so an OnKill callback may start another walk inside this one. Tweens added by
    // callbacks during the walk are visited too.
    template <typename Pred>
    int KillWhere(Pred p, bool complete) {
        int n = 0;
        ++_hold;  // the list is being walked
        for (size_t i = 0; i < _active.size(); ++i) {
            TweenCore* c = _active[i];
            if (c->alive && p(*c)) {
                KillCore(*c, complete);
                ++n;
            }
        }
        --_hold;
        MaybeCompact();
        return n;
    }

    // Paused tweens and completed ones that were kept count as active; dead cores still waiting
    // for compaction do not.
    int Active() const {
        int n = 0;
        for (auto* c : _active) n += c->alive ? 1 : 0;
        return n;
    }
    int Pooled() const { return (int)_all.size(); }

    // Reset path: ends everything without calling OnKill. Cores that are already dead had their
    // generation raised in KillCore. Compact is called directly, past the guards of MaybeCompact,
    // so this must not run during an update, a list walk or a callback.
    void DropAll() {
        for (auto* c : _active) {
            if (c->alive) ++c->generation;
            c->alive = false;
        }
        Compact();
    }

private:
    // Cores are held by unique_ptr, so their addresses survive even if _all outgrows its reserved
    // room. The reserve calls cover the pointer lists; the loop allocates the cores themselves.
    Manager() {
        _all.reserve(ListRoom);
        _active.reserve(ListRoom);
        _free.reserve(ListRoom);
        for (int i = 0; i < Prewarm; ++i) {
            _all.push_back(std::make_unique<TweenCore>());
            _free.push_back(_all.back().get());
        }
        FrameLoop::AddHook(Phase::Tweens, [] { Get().Update(); });
        FrameLoop::AddResetHook([] { Get().DropAll(); });
    }

    void Call(const Tween::Callback& cb, const char* what) {
        if (!cb) return;
        ++_callDepth;  // the closure must outlive its own call: no recycling meanwhile
        // An exception derived from std::exception is logged and stops here, so the tween carries
        // on and the remaining tweens still get their update.
        try {
            cb();
        } catch (const std::exception& e) {
            Log::Error("Tween {} threw: {}", what, e.what());
        }
        --_callDepth;
    }
    // Three conditions block recycling: an update in progress, a callback on the stack, or a
    // KillWhere walk. Cores left dead by a blocked call are collected by a later one, at the
    // latest when the next Update ends.
    void MaybeCompact() {
        if (!_updating && _callDepth == 0 && _hold == 0) Compact();
    }

    bool TargetGone(const TweenCore& c) const { return c.hasTarget && !c.target.get(); }

    // Reads the start value; false when the target is gone or the getter throws.
    bool Startup(TweenCore& c) {
        // Getters are the caller's code and may throw; both callers of Startup answer false by
        // killing the tween.
        try {
            switch (c.kind) {
                case ValueKind::Rotation: {
                    Quaternion q = c.getRot();
                    c.startRot = q;
                    Vector3 s = Quat::ToEuler(q);
                    Vector3 e(c.end.x, c.end.y, c.end.z);
                    if (c.rotateMode == RotateMode::Fast || c.rotateMode == RotateMode::FastBeyond360) {
                        if (c.relative) e += s;
                        c.start = Vector4(s, 0.f);
                        Vector3 ch = e - s;
                        if (c.rotateMode == RotateMode::Fast) {
                            // Takes the short way round on each axis: from 350 to 10 the
                            // difference is -340, which becomes +20, so the angle runs from 350 to
                            // 370. An end above 360 is first reduced, so 450 counts as 90.
                            for (int k = 0; k < 3; ++k) {
                                float ek = e[k] > 360.f ? std::fmod(e[k], 360.f) : e[k];
                                float d = ek - s[k];
                                if (d > 180.f)
                                    d -= 360.f;
                                else if (d < -180.f)
                                    d += 360.f;
                                ch[k] = d;
                            }
                        }
                        c.change = Vector4(ch, 0.f);
                    } else {
                        // The axis-add modes measure from zero: change holds just the added
                        // angles, and Apply combines them with startRot. SetRelative makes no
                        // difference here, as the end is already an addition.
                        c.start = Vector4(0.f);
                        c.change = Vector4(e, 0.f);
                    }
                    break;
                }
                // Builds the running length of 32 straight chords along the curve; arc[0] is 0,
                // arc[16] is the length up to the middle point and arc[32] the total. PathPoint
                // inverts this table.
                case ValueKind::Path: {
                    Vector4 s = c.get();
                    c.start = s;
                    Vector3 a(s), prev = a;
                    c.arc[0] = 0.f;
                    for (int i = 1; i <= TweenCore::PathSamples; ++i) {
                        Vector3 p =
                            Tweens::CatmullRom3(a, c.pathMid, c.pathEnd, (float)i / TweenCore::PathSamples);
                        c.arc[(size_t)i] = c.arc[(size_t)i - 1] + Vec3::Distance(prev, p);
                        prev = p;
                    }
                    break;
                }
                default: {
                    Vector4 s = c.get();
                    c.start = s;
                    Vector4 e = c.end;
                    // Copying the start colour into the end makes the change of r, g and b zero.
                    // The setter still receives the whole colour, so changes made to those
                    // channels elsewhere during the tween are overwritten.
                    if (c.alphaOnly) {
                        e = s;
                        e.w = c.relative ? s.w + c.end.w : c.end.w;
                    } else if (c.relative) {
                        e = s + c.end;
                    }
                    c.end = e;
                    c.change = e - s;
                }
            }
        } catch (...) {
            return false;
        }
        return true;
    }

    Vector3 PathPoint(const TweenCore& c, float f) const {
        // The clamp stops easings that overshoot, such as OutBack, from leaving the ends of the
        // curve.
        f = Mathf::Clamp01(f);
        float total = c.arc[TweenCore::PathSamples];
        Vector3 a(c.start);
        // Start, middle and end coincide, or nearly so, when no length was measured; there is no
        // distance to divide up.
        if (total <= 0.f) return f >= 1.f ? c.pathEnd : a;
        // Turns a share of the distance into a curve parameter. With total = 10, arc[8] = 2 and
        // arc[9] = 2.5, f = 0.22 wants 2.2: i stops at 8, local is 0.2 / 0.5 = 0.4 and s = 8.4 /
        // 32 = 0.2625. The search stops at index 31, so i + 1 stays inside the table even if
        // rounding puts want above the total.
        float want = f * total;
        int i = 0;
        while (i < TweenCore::PathSamples - 1 && c.arc[(size_t)i + 1] < want) ++i;
        float seg = c.arc[(size_t)i + 1] - c.arc[(size_t)i];
        float local = seg > 0.f ? (want - c.arc[(size_t)i]) / seg : 0.f;
        float s = ((float)i + local) / TweenCore::PathSamples;
        return Tweens::CatmullRom3(a, c.pathMid, c.pathEnd, s);
    }

    // Sets the value for position p within loop `loopIndex`; false if the setter failed.
    bool Apply(TweenCore& c, float p, int loopIndex) {
        // Loop indices start at 0, so the odd ones are the return trips. With duration 2 and p =
        // 0.5, a return trip evaluates the curve at 1.5, retracing the forward motion instead of
        // easing afresh from the far end.
        bool backwards = c.loopType == LoopType::Yoyo && (loopIndex % 2) == 1;
        float time = backwards ? c.duration - p : p;
        float e = Easing::Evaluate(c.ease, time, c.duration, c.overshoot);
        try {
            switch (c.kind) {
                case ValueKind::Rotation: {
                    Vector3 ch(c.change);
                    Vector3 s(c.start);
                    // Incremental example: start 10 and change 5 make loop 2 run from 20 to 25.
                    if (c.loopType == LoopType::Incremental) s += ch * (float)loopIndex;
                    // The added turn is multiplied onto startRot afresh on every call, on the
                    // right for local axes and on the left for parent axes, so rounding does not
                    // build up from frame to frame.
                    if (c.rotateMode == RotateMode::LocalAxisAdd)
                        c.setRot(Quat::Mul(c.startRot, Quat::Euler(ch * e)));
                    else if (c.rotateMode == RotateMode::WorldAxisAdd)
                        c.setRot(Quat::Mul(Quat::Euler(ch * e), c.startRot));
                    else
                        c.setRot(Quat::Euler(s + ch * e));
                    break;
                }
                case ValueKind::Path:
                    c.set(Vector4(PathPoint(c, e), 0.f));
                    break;
                default: {
                    Vector4 s = c.start;
                    if (c.loopType == LoopType::Incremental) s += c.change * (float)loopIndex;
                    c.set(s + c.change * e);
                }
            }
        } catch (...) {
            // A throwing setter is reported as false, which makes Advance and GotoEnd kill the
            // tween.
            return false;
        }
        return true;
    }

    // Jumps to the final state with the same callbacks a normal finish gives, but without
    // auto-kill. Callers must rule out infinite loops first, because the loop arithmetic below
    // needs a real count.
    void GotoEnd(TweenCore& c) {
        // A tween still waiting or delayed has no start value yet, so it is started here and the
        // rest of its delay is dropped.
        if (!c.started) {
            if (TargetGone(c) || !Startup(c)) {
                KillCore(c, false);
                return;
            }
            c.started = true;
            c.delayDone = true;
            Call(c.onStart, "OnStart");
            if (!c.alive) return;
        }
        // Loops not yet reported: with 3 loops and 1 finished, OnStepComplete fires twice.
        int steps = c.loops - c.completedLoops;
        c.completedLoops = c.loops;
        c.position = c.duration;
        // Set before the callbacks, so a Complete() call made from OnUpdate, OnStepComplete or
        // OnComplete does nothing.
        c.complete = true;
        if (TargetGone(c) || !Apply(c, c.duration, c.loops - 1)) {
            KillCore(c, false);
            return;
        }
        Call(c.onUpdate, "OnUpdate");
        for (int i = 0; i < steps && c.alive; ++i) Call(c.onStepComplete, "OnStepComplete");
        if (c.alive) Call(c.onComplete, "OnComplete");
    }

    void Advance(TweenCore& c, float dt) {
        // While time stands still, as with a zero time scale, nothing happens: no OnUpdate, no
        // target test, and the creation settings stay open. Even a tween of zero duration waits
        // for a frame with real progress.
        if (std::fabs(dt) < 1e-6f) return;
        c.updatedOnce = true;
        // Tested before any getter or setter runs, as the accessors of the Transform shortcuts
        // hold a plain pointer.
        if (TargetGone(c)) {
            KillCore(c, false);
            return;
        }
        if (!c.delayDone) {
            // With delay 0.5 and 0.48 already waited, a step of 0.05 reaches 0.53 and passes 0.03
            // on to the motion. Landing exactly on the delay still returns, so the tween starts on
            // the next update.
            c.elapsedDelay += dt;
            if (c.elapsedDelay <= c.delay) return;
            dt = c.elapsedDelay - c.delay;
            c.delayDone = true;
        }
        if (!c.started) {
            if (!Startup(c)) {
                KillCore(c, false);
                return;
            }
            c.started = true;
            Call(c.onStart, "OnStart");
            if (!c.alive) return;
        }

        int steps = 0;
        // Zero duration finishes all remaining loops in one update. An infinite tween does one
        // loop per update instead, as the loop below would never end with nothing to subtract.
        if (c.duration <= 0.f) {
            steps = c.loops == -1 ? 1 : c.loops - c.completedLoops;
            c.completedLoops += steps;
            c.position = 0.f;
            if (c.loops != -1) c.complete = true;
        } else {
            c.position += dt;
            // One long frame may finish several loops. With duration 1, 3 loops and position 2.2
            // from the first loop, two passes leave position 0.2, completedLoops 2 and steps 2.
            // The last loop is pinned at duration rather than wrapped to 0, so the end value is
            // what gets shown.
            while (c.position >= c.duration) {
                if (c.loops != -1 && c.completedLoops + 1 >= c.loops) {
                    c.completedLoops = c.loops;
                    c.position = c.duration;
                    c.complete = true;
                    ++steps;
                    break;
                }
                c.position -= c.duration;
                ++c.completedLoops;
                ++steps;
            }
        }
        // On completion completedLoops already includes the last loop, so its index is one less: 3
        // loops end at index 2. A Yoyo tween with 2 loops ends at index 1, which brings it back to
        // the start value.
        bool ok;
        if (c.duration <= 0.f)  // no duration: show the end of the last loop run
            ok = ApplyEnd(c, c.completedLoops - 1);
        else
            ok = Apply(c, c.position, c.complete ? c.completedLoops - 1 : c.completedLoops);
        if (!ok) {
            KillCore(c, false);
            return;
        }
        Call(c.onUpdate, "OnUpdate");
        // Any callback may kill the tween, so alive is tested again before each further call. The
        // core itself stays intact until Update finishes.
        for (int i = 0; i < steps && c.alive; ++i) Call(c.onStepComplete, "OnStepComplete");
        // complete is read after the earlier callbacks: if one of them restarted the tween,
        // OnComplete does not fire.
        if (c.complete && c.alive) {
            Call(c.onComplete, "OnComplete");
            if (c.alive && c.autoKill) KillCore(c, false);
        }
    }

    bool ApplyEnd(TweenCore& c, int loopIndex) {
        // Duration 0: E = 1 (or 0 on a backwards yoyo loop).
        float saved = c.duration;
        // Evaluating 1 out of 1 avoids dividing 0 by 0. Apply catches whatever the setter throws,
        // so the real duration is put back in either case.
        c.duration = 1.f;
        bool ok = Apply(c, 1.f, loopIndex);
        c.duration = saved;
        return ok;
    }

    // Closes the gaps in place and keeps the live tweens in creation order, which is also their
    // update order. Each dead core leaves _active as it enters _free, so it cannot be freed twice.
    void Compact() {
        size_t w = 0;
        for (size_t i = 0; i < _active.size(); ++i) {
            TweenCore* c = _active[i];
            if (c->alive) {
                _active[w++] = c;
            } else {
                uint32_t gen = c->generation;
                *c = TweenCore{};  // drops the closures
                c->generation = gen;
                _free.push_back(c);
            }
        }
        _active.resize(w);
    }

    // _all owns the cores; _active and _free only point into it, and a core sits in one or the
    // other.
    std::vector<std::unique_ptr<TweenCore>> _all;
    std::vector<TweenCore*> _active, _free;
    int64_t _run = 1;
    bool _updating = false;
    int _callDepth = 0, _hold = 0;
};

// Builds the manager during static initialisation, so the pool is filled and the hooks are
// registered without waiting for the first tween.
const bool g_installed = (Manager::Get(), true);

// Unused components are zero at both start and end, so their change is zero as well.
Vector4 V4(float f) { return {f, 0, 0, 0}; }
Vector4 V4(const Vector2& v) { return {v.x, v.y, 0, 0}; }
Vector4 V4(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
Vector4 V4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// ---- handle

TweenCore* Tween::Live() const {
    // A core is reused by later tweens, so alive alone is not enough. A handle with generation 4
    // fails once the kill raises the core to 5, even when a new tween is living there.
    return _core && _core->alive && _core->generation == _gen ? _core : nullptr;
}

Tween& Tween::SetDelay(float s) {
    // Open until the first update that moves time forward; later calls are ignored. Negative
    // delays become 0.
    if (TweenCore* c = Live(); c && !c->updatedOnce) c->delay = s < 0 ? 0 : s;
    return *this;
}
Tween& Tween::SetLoops(int n, LoopType t) {
    if (TweenCore* c = Live(); c && !c->updatedOnce) {
        // Zero becomes one loop and anything below -1 becomes -1, because the rest of the code
        // tests for infinite loops with exactly -1.
        c->loops = n == 0 ? 1 : (n < -1 ? -1 : n);
        c->loopType = t;
    }
    return *this;
}
Tween& Tween::SetRelative(bool r) {
    if (TweenCore* c = Live(); c && !c->updatedOnce) c->relative = r;
    return *this;
}
Tween& Tween::SetAutoKill(bool a) {
    if (TweenCore* c = Live(); c && !c->updatedOnce) c->autoKill = a;
    return *this;
}
Tween& Tween::SetEase(Ease e, float overshoot) {
    // Takes effect at the next value shown. Since values are recomputed from the elapsed time,
    // changing the curve midway can make the value jump.
    if (TweenCore* c = Live()) {
        c->ease = e;
        c->overshoot = overshoot;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenCore* c = Live()) c->realTime = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetTarget(Object* t) {
    // A null target unbinds the tween, which then runs on without any lifetime test.
    if (TweenCore* c = Live()) {
        c->target = Weak<Object>(t);
        c->hasTarget = t != nullptr;
    }
    return *this;
}
Tween& Tween::SetId(int id) {
    if (TweenCore* c = Live()) c->id = id;
    return *this;
}
Tween& Tween::OnStart(Callback cb) {
    // Each event has a single slot, so a second call replaces the earlier callback.
    if (TweenCore* c = Live()) c->onStart = std::move(cb);
    return *this;
}
Tween& Tween::OnUpdate(Callback cb) {
    if (TweenCore* c = Live()) c->onUpdate = std::move(cb);
    return *this;
}
Tween& Tween::OnStepComplete(Callback cb) {
    if (TweenCore* c = Live()) c->onStepComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnComplete(Callback cb) {
    if (TweenCore* c = Live()) c->onComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnKill(Callback cb) {
    if (TweenCore* c = Live()) c->onKill = std::move(cb);
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenCore* c = Live()) Manager::Get().KillCore(*c, complete);
}
void Tween::Complete() {
    if (TweenCore* c = Live()) Manager::Get().CompleteCore(*c);
}
void Tween::Pause() {
    if (TweenCore* c = Live()) c->paused = true;
}
void Tween::Play() {
    // Clears the pause flag only; a completed tween needs Restart() to move again.
    if (TweenCore* c = Live()) c->paused = false;
}
void Tween::Restart() {
    if (TweenCore* c = Live()) Manager::Get().RestartCore(*c);
}
bool Tween::IsActive() const { return Live() != nullptr; }
bool Tween::IsPlaying() const {
    TweenCore* c = Live();
    // Also true while the delay is running and before the first update.
    return c && !c->paused && !c->complete;
}
bool Tween::IsComplete() const {
    TweenCore* c = Live();
    return c && c->complete;
}
float Tween::Elapsed() const {
    TweenCore* c = Live();
    // On the return trip of a Yoyo tween this still counts up from 0; the reversal exists only
    // inside Apply.
    return c ? c->position : 0.f;
}
int Tween::CompletedLoops() const {
    TweenCore* c = Live();
    return c ? c->completedLoops : 0;
}

// ---- creation

namespace {
TweenCore* NewValueTween(Vector4 end, float duration, int components) {
    TweenCore* c = Manager::Get().Create();
    c->kind = ValueKind::Vec;
    c->components = components;
    c->end = end;
    c->duration = duration;
    return c;
}
}  // namespace

Tween Tweens::To(InlineFunction<float()> get, InlineFunction<void(float)> set, float end, float duration) {
    TweenCore* c = NewValueTween(V4(end), duration, 1);
    c->kind = ValueKind::Float;
    c->getFloat = std::move(get);
    c->setFloat = std::move(set);
    // The wrappers capture the core and not the caller's functions, which works because a core
    // keeps its address for the life of the pool.
    c->get = [c] { return V4(c->getFloat()); };
    c->set = [c](const Vector4& v) { c->setFloat(v.x); };
    return Tween(c, c->generation);
}

Tween Tweens::To(InlineFunction<int()> get, InlineFunction<void(int)> set, int end, float duration) {
    TweenCore* c = NewValueTween(V4((float)end), duration, 1);
    c->kind = ValueKind::Int;
    c->getInt = std::move(get);
    c->setInt = std::move(set);
    c->get = [c] { return V4((float)c->getInt()); };
    // Interpolation runs in float and is rounded on each call: halfway from 0 to 3 on a linear
    // curve is 1.5, which gives 2. The setter is called on every update, even when the rounded
    // value has not changed.
    c->set = [c](const Vector4& v) { c->setInt(Mathf::RoundToInt(v.x)); };
    return Tween(c, c->generation);
}

Tween Tweens::To(InlineFunction<Vector2()> get, InlineFunction<void(Vector2)> set, Vector2 end,
                 float duration) {
    TweenCore* c = NewValueTween(V4(end), duration, 2);
    c->getVec2 = std::move(get);
    c->setVec2 = std::move(set);
    c->get = [c] { return V4(c->getVec2()); };
    c->set = [c](const Vector4& v) { c->setVec2(Vector2(v.x, v.y)); };
    return Tween(c, c->generation);
}

Tween Tweens::To(InlineFunction<Vector3()> get, InlineFunction<void(Vector3)> set, Vector3 end,
                 float duration) {
    TweenCore* c = NewValueTween(V4(end), duration, 3);
    c->getVec3 = std::move(get);
    c->setVec3 = std::move(set);
    c->get = [c] { return V4(c->getVec3()); };
    c->set = [c](const Vector4& v) { c->setVec3(Vector3(v)); };
    return Tween(c, c->generation);
}

Tween Tweens::To(InlineFunction<Color()> get, InlineFunction<void(Color)> set, Color end, float duration) {
    TweenCore* c = NewValueTween(V4(end), duration, 4);
    c->getColor = std::move(get);
    c->setColor = std::move(set);
    c->get = [c] { return V4(c->getColor()); };
    c->set = [c](const Vector4& v) { c->setColor(Color(v.x, v.y, v.z, v.w)); };
    return Tween(c, c->generation);
}

Tween Tweens::ToAlpha(InlineFunction<Color()> get, InlineFunction<void(Color)> set, float endAlpha,
                      float duration) {
    // The zero colour channels are placeholders: with alphaOnly set, Startup takes r, g and b from
    // the getter. The flag is set in time because a new tween does not start before an update.
    Tween t = To(std::move(get), std::move(set), Color(0, 0, 0, endAlpha), duration);
    if (TweenCore* c = t.Live()) c->alphaOnly = true;
    return t;
}

namespace {
// The shortcut accessors keep the raw Transform pointer, so this binding is what ends the tween
// when the GameObject is destroyed. Calling SetTarget later with another object ties the tween to
// that object's lifetime instead. The Transform must not be null.
Tween Bind(Tween t, Transform* tr) {
    t.SetTarget(tr->gameObject());
    return t;
}
}  // namespace

Tween Tweens::Move(Transform* t, Vector3 end, float duration) {
    return Bind(To([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration), t);
}
Tween Tweens::LocalMove(Transform* t, Vector3 end, float duration) {
    return Bind(
        To([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, duration), t);
}
Tween Tweens::Scale(Transform* t, Vector3 end, float duration) {
    return Bind(To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration),
                t);
}

Tween Tweens::Rotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    TweenCore* c = Manager::Get().Create();
    c->kind = ValueKind::Rotation;
    c->rotateMode = mode;
    c->getRot = [t] { return t->rotation(); };
    c->setRot = [t](const Quaternion& q) { t->SetRotation(q); };
    // Kept as the caller's angles; Startup interprets them by mode, once the starting rotation is
    // known.
    c->end = V4(endEuler);
    c->duration = duration;
    return Bind(Tween(c, c->generation), t);
}

Tween Tweens::LocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    TweenCore* c = Manager::Get().Create();
    c->kind = ValueKind::Rotation;
    c->rotateMode = mode;
    c->getRot = [t] { return t->localRotation(); };
    c->setRot = [t](const Quaternion& q) { t->SetLocalRotation(q); };
    c->end = V4(endEuler);
    c->duration = duration;
    return Bind(Tween(c, c->generation), t);
}

Tween Tweens::Path(Transform* t, Vector3 middle, Vector3 end, float duration, bool local) {
    TweenCore* c = Manager::Get().Create();
    c->kind = ValueKind::Path;
    // middle and end must be given in the space chosen here, since the start point is read in that
    // same space.
    if (local) {
        c->get = [t] { return V4(t->localPosition()); };
        c->set = [t](const Vector4& v) { t->SetLocalPosition(Vector3(v)); };
    } else {
        c->get = [t] { return V4(t->position()); };
        c->set = [t](const Vector4& v) { t->SetPosition(Vector3(v)); };
    }
    c->pathMid = middle;
    c->pathEnd = end;
    c->duration = duration;
    return Bind(Tween(c, c->generation), t);
}

int Tweens::Kill(Object* target, bool complete) {
    // A bound target that has died also reads as null, so without this test a null argument would
    // match those tweens.
    if (!target) return 0;
    return Manager::Get().KillWhere(
        [target](const TweenCore& c) { return c.hasTarget && c.target.get() == target; }, complete);
}
int Tweens::Kill(Transform* target, bool complete) {
    // Goes through the GameObject, so it also ends value tweens that were bound to it with
    // SetTarget.
    return target ? Kill(target->gameObject(), complete) : 0;
}
int Tweens::KillById(int id, bool complete) {
    // Ids start out as 0, so KillById(0) ends every tween that was not given another id.
    return Manager::Get().KillWhere([id](const TweenCore& c) { return c.id == id; }, complete);
}
int Tweens::KillAll(bool complete) {
    return Manager::Get().KillWhere([](const TweenCore&) { return true; }, complete);
}
int Tweens::ActiveCount() { return Manager::Get().Active(); }
int Tweens::PooledCount() { return Manager::Get().Pooled(); }

}  // namespace engine
