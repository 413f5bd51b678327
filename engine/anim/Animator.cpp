/*
 * Plays a shared controller's states on the bones below a model root, one step per frame. A single
 * registry, created on first use, holds the enabled animators and advances them through a frame
 * hook. Advance moves the clocks, takes at most one transition and then either poses or marks the
 * pose stale; PoseNow samples into _output and writes that to the transforms. Parameter setters go
 * through Write, whose version counter lets Advance pass over transitions that cannot have
 * changed. A controller has to be set before anything plays, and Rebind must have found the bones
 * before a pose can reach them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/LodGroup.h"

namespace engine {
namespace {

// Every enabled animator, advanced by one frame hook.
struct Registry {
    std::vector<Animator*> active;
    uint32_t turns = 0;  // animators put on the lower rate so far: alternate ones take the other turn
    Registry() {
        active.reserve(64);
        // After the deferred tasks (order 0 of this phase), before the LateUpdate components.
        FrameLoop::AddHook(Phase::Tasks, [] { Get().Tick(); }, 1000);
    }
    static Registry& Get() {
        static Registry r;
        return r;
    }
    void Tick() {
        const float dt = Time::DeltaTime();
        for (size_t i = 0; i < active.size(); ++i) active[i]->Advance(dt);
    }
};

// Depth first, the node itself before its children: when a name occurs twice, the first one in
// child order wins. Null when the subtree has none.
Transform* FindBone(Transform* t, const std::string& name) {
    if (t->gameObject()->name == name) return t;
    for (Transform* c : t->children())
        if (Transform* f = FindBone(c, name)) return f;
    return nullptr;
}

// Gradient band interpolation over the motions' points (cartesian): each weight is the smallest
// of its bands towards every other point, then all are normalised.
void BlendWeights(const std::vector<BlendMotion>& motions, Vector2 p, std::vector<float>& w) {
    const size_t n = motions.size();
    float total = 0.f;
    for (size_t i = 0; i < n; ++i) {
        float wi = 1.f;
        const Vector2 pi = motions[i].position;
        for (size_t j = 0; j < n && wi > 0.f; ++j) {
            if (j == i) continue;
            const Vector2 d = motions[j].position - pi;
            // h falls from 1 at this motion's point to 0 at the other's. With motions at (0, 0)
            // and (1, 0) and p at (0.25, 0), the first gets 0.75 and the second 0.25. No two
            // points may coincide, because their squared distance is the divisor.
            const float h = 1.f - glm::dot(p - pi, d) / glm::dot(d, d);
            wi = Mathf::Min(wi, Mathf::Clamp01(h));
        }
        w[i] = wi;
        total += wi;
    }
    if (total <= 0.f) {
        std::fill(w.begin(), w.begin() + (long)n, 0.f);
        w[0] = 1.f;
        return;
    }
    for (size_t i = 0; i < n; ++i) w[i] /= total;
}

// Adds one weighted pose to a running sum. The first call overwrites `into`, so the rest pose in
// it does not count as a motion. The sums are not unit quaternions; SampleState normalises them
// after the last motion.
void Accumulate(Pose& into, const Pose& p, float w, bool first) {
    for (size_t s = 0; s < into.Size(); ++s) {
        const Quaternion& q = p.rotation[s];
        if (first) {
            into.rotation[s] = Quat::Make(q.x * w, q.y * w, q.z * w, q.w * w);
            into.offset[s] = p.offset[s] * w;
            continue;
        }
        Quaternion& a = into.rotation[s];
        // q and -q are the same rotation. Adding one that points away from the sum would cancel it
        // instead of blending, so its weight is negated when the dot product is negative.
        const float sign = Quat::Dot(a, q) < 0.f ? -w : w;
        a = Quat::Make(a.x + q.x * sign, a.y + q.y * sign, a.z + q.z * sign, a.w + q.w * sign);
        into.offset[s] += p.offset[s] * w;
    }
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // Through uint8_t, so a byte above 127 gives the same hash whether char is signed or not.
        h ^= (uint8_t)c;
        h *= 16777619u;
    }
    return (int)h;
}

void Animator::Awake() { Registry::Get(); }

void Animator::OnEnable() {
    if (!_bound) Rebind();
    auto& a = Registry::Get().active;
    if (std::find(a.begin(), a.end(), this) == a.end()) a.push_back(this);
}

void Animator::OnDisable() {
    auto& a = Registry::Get().active;
    auto it = std::find(a.begin(), a.end(), this);
    if (it != a.end()) {
        *it = a.back();
        a.pop_back();
    }
}

// Going away: only let go of the group. Catching up here would write bones that may be gone already.
void Animator::OnDestroy() {
    LetGoOfGroup();
    _detail = nullptr;
    _poseStale = false;
}

void Animator::LetGoOfGroup() {
    // Cleared only while it still points here: another animator may have become the group's
    // watcher since, and keeps its place.
    if (_cullGroup && _cullGroup->watcher == this) _cullGroup->watcher = nullptr;
    _cullGroup = nullptr;
}

void Animator::CullWith(CullGroup* group) {
    if (_cullGroup == group) return;
    LetGoOfGroup();
    // The old group can no longer ask for a skipped pose once it is let go, so the pose is caught
    // up here before the new group takes over.
    CatchUp();
    _cullGroup = group;
    if (group) group->watcher = this;
}

void Animator::PoseRateFrom(const LodGroup* lod) {
    if (lod == _detail) return;
    _detail = lod;
    if (lod) _turn = (uint8_t)(Registry::Get().turns++ & 1u);
}

void Animator::CatchUp() {
    if (!_poseStale) return;
    if (!_controller || _current < 0) {
        _poseStale = false;
        return;
    }
    PoseNow();
}

void Animator::PoseNow() {
    _poseStale = _staleUnseen = false;
    SamplePose();
    Apply();
}

bool Animator::SkipsThisFrame() {
    // Counted on every call, also when the pose is skipped for being out of view, so the parity
    // below keeps alternating. With _turn 0 the odd counts are skipped, with _turn 1 the even
    // ones.
    ++_frames;
    if (applyRootMotion) return false;
    if (_cullGroup && _cullGroup->CulledLastPass()) {
        _staleUnseen = true;
        return true;
    }
    // Small on screen: every second frame, on this animator's turn.
    if (_detail && _detail->level() > 0 && ((_frames ^ _turn) & 1u) != 0) {
        _staleUnseen = false;
        return true;
    }
    return false;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _bound = false;
    ResetToDefault();
    if (gameObject()) Rebind();
}

void Animator::ResetToDefault() {
    if (!_controller) return;
    // What was on screen until now is the pose of the old state.
    CatchUp();
    _values.resize(_controller->parameters.size());
    for (size_t i = 0; i < _values.size(); ++i)
        _values[i] = _controller->parameters[i].type == AnimatorParameterType::Trigger
                         ? 0.f
                         : _controller->parameters[i].defaultValue;
    // Marks the parameters some condition reads. Write raises the version for these alone, so a
    // value that only drives a blend does not cause a new look at the transitions.
    _tested.assign(_values.size(), 0);
    for (const AnimatorTransition& t : _controller->transitions)
        for (const AnimatorCondition& c : t.conditions) _tested[(size_t)c.parameter] = 1;
    ++_testedVersion;
    _seenState = -1;
    _weights.assign(16, 0.f);
    _current = _controller->states.empty() ? -1 : _controller->defaultState;
    _currentTime = 0.f;
    _sourceState = -1;
    _fadeElapsed = _fadeDuration = 0.f;
    _rootPrimed = false;
}

void Animator::Rebind() {
    if (!_controller || !gameObject()) return;
    const size_t slots = _controller->bones.size();
    _bones.assign(slots, nullptr);
    _restPositions.assign(slots, Vector3(0.f));
    for (Pose* p : {&_output, &_source, &_frozen, &_scratch}) p->Resize(slots);
    _rootSlot = _controller->FindBone(rootBone);
    _hipHeight = 1.f;
    for (size_t s = 0; s < slots; ++s) {
        // The root object itself is never one of its bones.
        for (Transform* c : transform()->children())
            if ((_bones[s] = FindBone(c, _controller->bones[s]))) break;
        if (_bones[s]) _restPositions[s] = _bones[s]->localPosition();
    }
    if (_rootSlot >= 0 && _bones[(size_t)_rootSlot]) {
        // Height of the root bone above the model root: clips are authored for 1 metre.
        const float h = transform()->InverseTransformPoint(_bones[(size_t)_rootSlot]->position()).y;
        // Offsets are scaled by this height: with the root bone at 0.9, an offset of 0.1 moves a
        // bone 0.09. A height of 0.05 or less, or no root bone, keeps the factor at 1.
        if (h > 0.05f) _hipHeight = h;
    }
    _rootPrimed = false;
    _poseStale = false;
    _bound = true;
}

int Animator::BoundBoneCount() const {
    return (int)std::count_if(_bones.begin(), _bones.end(), [](Transform* t) { return t != nullptr; });
}

int Animator::Param(int id) const { return _controller ? _controller->FindParameter(id) : -1; }

void Animator::Write(size_t i, float v) {
    if (_values[i] == v) return;
    _values[i] = v;
    if (_tested[i]) ++_testedVersion;
}

void Animator::SetFloat(int id, float v) {
    const int i = Param(id);
    if (i >= 0 && _controller->parameters[(size_t)i].type == AnimatorParameterType::Float) Write((size_t)i, v);
}
void Animator::SetInteger(int id, int v) {
    const int i = Param(id);
    if (i >= 0 && _controller->parameters[(size_t)i].type == AnimatorParameterType::Int) Write((size_t)i, (float)v);
}
void Animator::SetBool(int id, bool v) {
    const int i = Param(id);
    if (i >= 0 && _controller->parameters[(size_t)i].type == AnimatorParameterType::Bool) Write((size_t)i, v ? 1.f : 0.f);
}
void Animator::SetTrigger(int id) {
    const int i = Param(id);
    if (i >= 0 && _controller->parameters[(size_t)i].type == AnimatorParameterType::Trigger) Write((size_t)i, 1.f);
}
void Animator::ResetTrigger(int id) {
    const int i = Param(id);
    if (i >= 0 && _controller->parameters[(size_t)i].type == AnimatorParameterType::Trigger) Write((size_t)i, 0.f);
}
float Animator::GetFloat(int id) const {
    const int i = Param(id);
    return i >= 0 && _controller->parameters[(size_t)i].type == AnimatorParameterType::Float ? _values[(size_t)i] : 0.f;
}
int Animator::GetInteger(int id) const {
    const int i = Param(id);
    return i >= 0 && _controller->parameters[(size_t)i].type == AnimatorParameterType::Int ? (int)_values[(size_t)i]
                                                                                          : 0;
}
bool Animator::GetBool(int id) const {
    const int i = Param(id);
    if (i < 0) return false;
    const auto type = _controller->parameters[(size_t)i].type;
    return (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) && _values[(size_t)i] != 0.f;
}

std::string_view Animator::CurrentStateName() const {
    return _controller && _current >= 0 ? std::string_view(_controller->states[(size_t)_current].name)
                                        : std::string_view();
}

float Animator::NormalizedTime() const {
    if (!_controller || _current < 0) return 0.f;
    const float len = _controller->states[(size_t)_current].Length(_controller->clips);
    // Goes on past 1 when the state repeats: 3 seconds into a state of length 2 gives 1.5. Exit
    // times are compared with this unwrapped value.
    return len > 0.f ? _currentTime / len : 0.f;
}

float Animator::TransitionProgress() const {
    return _fadeDuration > 0.f ? Mathf::Clamp01(_fadeElapsed / _fadeDuration) : 0.f;
}

bool Animator::ConditionsHold(const AnimatorTransition& t, float normalizedTime) const {
    if (t.hasExitTime && normalizedTime < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const float v = _values[(size_t)c.parameter];
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::If: holds = v != 0.f; break;
            case ConditionMode::IfNot: holds = v == 0.f; break;
            case ConditionMode::Greater: holds = v > c.threshold; break;
            case ConditionMode::Less: holds = v < c.threshold; break;
            case ConditionMode::Equals: holds = v == c.threshold; break;
            case ConditionMode::NotEqual: holds = v != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::StartTransition(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (_controller->parameters[(size_t)c.parameter].type == AnimatorParameterType::Trigger)
            Write((size_t)c.parameter, 0.f);
    if (IsInTransition()) {
        // Interrupted: fade on from what is on screen now.
        _frozen.rotation = _output.rotation;
        _frozen.offset = _output.offset;
        _sourceState = -1;
    } else {
        _sourceState = _current;
        _sourceTime = _currentTime;
    }
    _current = t.to;
    _currentTime = 0.f;
    _fadeElapsed = 0.f;
    _fadeDuration = t.duration;
    // Duration 0 is a cut: IsInTransition is false from here on, so the source must not go on
    // being timed.
    if (_fadeDuration <= 0.f) _sourceState = -1;
}

void Animator::SampleState(int state, float time, Pose& out) {
    const AnimatorState& st = _controller->states[(size_t)state];
    const auto& clips = _controller->clips;
    out.SetRest();
    if (st.clip >= 0) {
        clips[(size_t)st.clip].Sample(time, out);
        return;
    }
    const Vector2 at{_values[(size_t)st.blendX], _values[(size_t)st.blendY]};
    BlendWeights(st.motions, at, _weights);
    const float len = st.Length(clips);
    const float nt = len > 0.f ? time / len : 0.f;
    bool first = true;
    for (size_t m = 0; m < st.motions.size(); ++m) {
        const float w = _weights[m];
        if (w <= 1e-4f) continue;
        const AnimationClip& clip = clips[(size_t)st.motions[m].clip];
        _scratch.SetRest();
        // Every motion is read at the same fraction of its own clip, so cycles of different
        // lengths stay in step: at nt 0.25 a 0.8 s clip is sampled at 0.2 s and a 1.2 s clip at
        // 0.3 s.
        clip.Sample(nt * clip.length, _scratch);
        Accumulate(out, _scratch, w, first);
        first = false;
    }
    for (Quaternion& q : out.rotation) q = Quat::Normalize(q);
}

void Animator::Advance(float dt) {
    if (!_controller || _current < 0) return;
    if (!_bound) Rebind();
    dt *= speed;
    // A fade can be interrupted this frame and freeze the last pose: have it at hand even unseen.
    if (_poseStale && IsInTransition()) SamplePose();
    const auto& states = _controller->states;
    _currentTime += dt * states[(size_t)_current].speed;
    if (_sourceState >= 0) _sourceTime += dt * states[(size_t)_sourceState].speed;
    if (IsInTransition()) {
        _fadeElapsed += dt;
        // A finished fade clears the duration as well, which ends IsInTransition before the
        // transitions are tested, so one taken now fades from the playing state rather than from a
        // frozen pose.
        if (_fadeElapsed >= _fadeDuration) _fadeElapsed = _fadeDuration = 0.f, _sourceState = -1;
    }

    const float nt = NormalizedTime();
    // True when neither the state nor a tested parameter changed since the last look, and that
    // look took nothing. A transition with an exit time is tested regardless, because time alone
    // can make it hold.
    const bool asBefore = _seenVersion == _testedVersion && _seenState == _current;
    _seenVersion = _testedVersion;
    _seenState = _current;
    for (const AnimatorTransition& t : _controller->transitions) {
        if (t.from != _current && t.from != AnimatorController::AnyState) continue;
        if (asBefore && !t.hasExitTime) continue;
        if (t.from == AnimatorController::AnyState && t.to == _current && !t.canTransitionToSelf) continue;
        if (!ConditionsHold(t, nt)) continue;
        StartTransition(t);
        _seenState = -1;  // taken: the next frame looks at all of them again
        break;
    }

    if (SkipsThisFrame()) {
        _poseStale = true;
        return;
    }
    PoseNow();
}

void Animator::SamplePose() {
    SampleState(_current, _currentTime, _output);
    if (IsInTransition()) {
        const Pose* from = &_frozen;
        if (_sourceState >= 0) {
            SampleState(_sourceState, _sourceTime, _source);
            from = &_source;
        }
        // 0.05 s into a 0.2 s fade w is 0.25, a quarter of the target and three quarters of the
        // source. The target was sampled straight into _output and is overwritten by the mix.
        const float w = TransitionProgress();
        for (size_t s = 0; s < _output.Size(); ++s) {
            _output.rotation[s] = Quat::LerpUnclamped(from->rotation[s], _output.rotation[s], w);
            _output.offset[s] = Vec3::LerpUnclamped(from->offset[s], _output.offset[s], w);
        }
    }
}

void Animator::Apply() {
    Vector3 rootShift{0.f};
    if (_rootSlot >= 0) {
        Vector3& off = _output.offset[(size_t)_rootSlot];
        if (applyRootMotion) {
            const Vector3 flat{off.x, 0.f, off.z};
            // The first frame has no earlier offset to compare with and moves nothing. After that,
            // with a hip height of 0.9, an x offset going from 0.10 to 0.13 moves the model by
            // 0.027.
            if (_rootPrimed) rootShift = flat - _lastRoot;
            _lastRoot = flat;
            _rootPrimed = true;
            // The horizontal part now belongs to the model root; left here it would move the root
            // bone a second time. The vertical part stays on the bone.
            off.x = off.z = 0.f;
        } else {
            _rootPrimed = false;
        }
    }
    for (size_t s = 0; s < _bones.size(); ++s) {
        Transform* b = _bones[s];
        if (!b) continue;
        b->SetLocalRotation(_output.rotation[s]);
        b->SetLocalPosition(_restPositions[s] + _output.offset[s] * _hipHeight);
    }
    if (rootShift.x != 0.f || rootShift.z != 0.f) {
        Transform* t = transform();
        // The shift is in the model's own axes; rotating it by the local rotation turns it into
        // the parent's space, where the local position is measured.
        t->SetLocalPosition(t->localPosition() + Quat::Rotate(t->localRotation(), rootShift * _hipHeight));
    }
}

}  // namespace engine
