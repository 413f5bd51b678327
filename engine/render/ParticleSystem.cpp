/*
 * Emits, ages and moves particles, one system per component. LateUpdate calls Simulate, which
 * first moves the living and then steps the emission clock through bursts and the steady rate,
 * each new particle coming from EmitOne. Play must start that clock, since it also reserves room
 * and puts the bursts in the order Simulate relies on. Stop ends emission only: the particles live
 * out their time, and IsAlive stays true until the last is gone.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/WithRoom.h"
#include "engine/render/CullGroup.h"
#include "engine/render/detail/Registry.h"

namespace engine {

// Keys must be in ascending time; outside them the end colours hold. With keys at 0.2 and 0.6, t =
// 0.3 gives u = 0.25. Two keys at one time make a hard step: the first counts at that time, the
// second just after it.
Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.f;
            return a.color + (b.color - a.color) * u;
        }
    return keys.back().color;
}

// The same walk as Gradient::Evaluate, but a curve without keys is a constant 1.
float LinearCurve::Evaluate(float t) const {
    if (keys.empty()) return 1.f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.f;
            return a.value + (b.value - a.value) * u;
        }
    return keys.back().value;
}

void ParticleSystem::Awake() {}

// A system disabled while playing or with particles left keeps both, so it carries on here instead
// of starting again.
void ParticleSystem::OnEnable() {
    detail::RegistryAdd(detail::Registry().particles, this);
    if (playOnAwake && !_playing && _particles.empty()) Play(false);
}
void ParticleSystem::OnDisable() { detail::RegistryRemove(detail::Registry().particles, this); }

namespace {
// fn never recurses into ForChildren (it acts on single systems), so one scratch list will do.
std::vector<ParticleSystem*>& ChildSystemsScratch() {
    static std::vector<ParticleSystem*> all = WithRoom<ParticleSystem*>(64);
    return all;
}
// Made with the program, not by the first effect that ends mid-race.
[[maybe_unused]] const bool g_childSystemsScratchReady = (ChildSystemsScratch(), true);
}  // namespace

// fn must pass false for its own children: a nested call would clear the list while this loop
// walks it.
void ParticleSystem::ForChildren(const std::function<void(ParticleSystem*)>& fn) const {
    std::vector<ParticleSystem*>& all = ChildSystemsScratch();
    all.clear();
    gameObject()->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all)
        if (p != this) fn(p);
}

// A negative count asks for an estimate of the most particles alive at once. Rate 10, lifetime 2,
// duration 1, looping with a burst of 30: the burst counts twice, so 20 + 60 + 1 = 81, capped at
// maxParticles. Room is never given back.
void ParticleSystem::Reserve(int count) {
    if (count >= 0) {
        const size_t want = (size_t)Mathf::Min(maxParticles, count);
        if (_particles.capacity() < want) _particles.reserve(want);
        return;
    }
    const float life = Mathf::Max(1e-3f, startLifetime);
    int bursted = 0;
    for (const Burst& b : bursts) bursted += Mathf::Max(0, b.count);
    // A looping system may burst again while the earlier bursts still live.
    if (looping) bursted *= Mathf::Max(1, Mathf::CeilToInt(life / Mathf::Max(1e-3f, duration)));
    const int peak = Mathf::CeilToInt(Mathf::Max(0.f, rateOverTime) * life) + bursted + 1;
    const size_t want = (size_t)Mathf::Max(0, Mathf::Min(maxParticles, peak));
    if (_particles.capacity() < want) _particles.reserve(want);
}

// Playing again does not restart a running system, though the call still reaches the children.
void ParticleSystem::Play(bool withChildren) {
    if (!_playing) {
        Reserve();
        // Sorting allocates a buffer: skip it when the bursts are in order already (the usual case).
        auto byTime = [](const Burst& a, const Burst& b) { return a.time < b.time; };
        // Simulate walks the bursts with one forward index: a burst at 1 s listed after one at 2 s
        // would be reached too late and skipped.
        if (!std::is_sorted(bursts.begin(), bursts.end(), byTime)) std::stable_sort(bursts.begin(), bursts.end(), byTime);
        _playing = true;
        _time = 0.f;
        _emitAccumulator = 0.f;
        _nextBurst = 0;
    }
    if (withChildren) ForChildren([](ParticleSystem* p) { p->Play(false); });
}

void ParticleSystem::Stop(bool withChildren) {
    _playing = false;
    if (withChildren) ForChildren([](ParticleSystem* p) { p->Stop(false); });
}

// A playing system goes on emitting afterwards, and the array keeps its room.
void ParticleSystem::Clear(bool withChildren) {
    _particles.clear();
    if (withChildren) ForChildren([](ParticleSystem* p) { p->Clear(false); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_playing || !_particles.empty()) return true;
    if (!withChildren) return false;
    bool alive = false;
    ForChildren([&](ParticleSystem* p) { alive = alive || p->IsAlive(false); });
    return alive;
}

// Shared by all systems. Simulate applies it to rate and bursts; a direct Emit call gets exactly
// its count, up to maxParticles.
float ParticleSystem::emissionScale = 1.f;

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

// Either argument null switches both off, so UnseenPose need only test the group. Both are read at
// later emissions and must live until then.
void ParticleSystem::EmitFromWhileUnseen(const CullGroup* group, const Transform* anchor) {
    _unseenGroup = anchor ? group : nullptr;
    _unseenAnchor = group ? anchor : nullptr;
    _offsetKept = false;
}

// While the group is culled, works out the emitter's pose from the anchor and a kept offset,
// without asking for the emitter's own world pose each time. False means the caller must use the
// transform itself.
bool ParticleSystem::UnseenPose(EmitPose& pose) {
    if (!_unseenGroup || !_unseenGroup->CulledLastPass()) {
        _offsetKept = false;
        return false;
    }
    const Transform* own = transform();
    // The offset holds only while the hierarchy and the emitter's own local position and rotation
    // stay as they were when it was taken.
    if (_offsetKept && (_offsetHierarchy != Transform::HierarchyVersion() ||
                        own->localPosition() != _offsetOwnPosition || own->localRotation() != _offsetOwnRotation))
        _offsetKept = false;
    const Vector3 anchorPosition = _unseenAnchor->position();
    const Quaternion anchorRotation = _unseenAnchor->rotation();
    const Vector3 anchorScale = _unseenAnchor->lossyScale();
    if (!_offsetKept) {
        // Taken once as the group goes out of view: the bones in between hold that pose since.
        const Quaternion back = Quat::Inverse(anchorRotation);
        // An anchor axis scaled to zero gives offset 0 rather than an infinity that would spread
        // into every position.
        auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
        const Vector3 local = Quat::Rotate(back, own->position() - anchorPosition);
        const Vector3 scale = own->lossyScale();
        // Dividing by the anchor's scale lets the offset follow later scaling: 3 m away at scale
        // 1.5 is kept as 2, and becomes 4 m at scale 2.
        _offset.position = {safeDiv(local.x, anchorScale.x), safeDiv(local.y, anchorScale.y), safeDiv(local.z, anchorScale.z)};
        _offset.rotation = Quat::Mul(back, own->rotation());
        _offset.scale = {safeDiv(scale.x, anchorScale.x), safeDiv(scale.y, anchorScale.y), safeDiv(scale.z, anchorScale.z)};
        _offsetHierarchy = Transform::HierarchyVersion();
        _offsetOwnPosition = own->localPosition();
        _offsetOwnRotation = own->localRotation();
        _offsetKept = true;
    }
    pose.rotation = Quat::Mul(anchorRotation, _offset.rotation);
    pose.scale = anchorScale * _offset.scale;
    pose.position = anchorPosition + Quat::Rotate(anchorRotation, anchorScale * _offset.position);
    return true;
}

// Drops the particle silently when the system is full. The shape picks position and direction in
// the emitter's own space, with +Z as forward, and only then are they taken to the simulation
// space.
void ParticleSystem::EmitOne() {
    if ((int)_particles.size() >= maxParticles) return;
    Vector3 pos{0.f}, dir{0.f, 0.f, 1.f};
    switch (shape) {
        case EmitterShape::Cone: {
            Vector2 disc = Random::InsideUnitCircle();
            pos = {disc.x * radius, disc.y * radius, 0.f};
            // spread grows with the distance from the axis, up to coneAngle at the rim
            if (coneAngle != _spreadAngle) _spreadAngle = coneAngle, _spread = Mathf::Tan(coneAngle * Mathf::Deg2Rad);
            const float spread = _spread;
            dir = Vec3::Normalize({disc.x * spread, disc.y * spread, 1.f});
            break;
        }
        case EmitterShape::Sphere: {
            dir = Random::OnUnitSphere();
            // Position and velocity share one direction, so particles fly straight out from the
            // centre.
            pos = dir * (radius * Random::Value());
            break;
        }
        case EmitterShape::Box: {
            pos = {Random::Range(-0.5f, 0.5f) * boxSize.x, Random::Range(-0.5f, 0.5f) * boxSize.y,
                   Random::Range(-0.5f, 0.5f) * boxSize.z};
            dir = {0.f, 0.f, 1.f};
            break;
        }
    }
    float speed = Random::Range(startSpeedMin, startSpeedMax);
    Particle p;
    EmitPose unseen;
    // Only world-space particles need a pose at birth. The scale moves the starting point but does
    // not touch the speed.
    if (simulationSpace == SimulationSpace::World && UnseenPose(unseen)) {
        p.position = unseen.position + Quat::Rotate(unseen.rotation, unseen.scale * pos);
        p.velocity = Quat::Rotate(unseen.rotation, dir) * speed;
    } else if (simulationSpace == SimulationSpace::World) {
        p.position = transform()->TransformPoint(pos);
        p.velocity = transform()->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.age = 0.f;
    p.lifetime = Mathf::Max(1e-3f, startLifetime);
    _particles.push_back(p);
}

// Particles emitted in this call are neither aged nor moved until the next one.
void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.f) return;
    // age and move
    Vector3 g = Vector3(0.f, -9.81f * gravityModifier, 0.f);
    // Weightless systems (most: flames, trails, sparkles) need not bring their transform up to date.
    if (simulationSpace == SimulationSpace::Local && gravityModifier != 0.f) g = transform()->InverseTransformDirection(g);
    // In place: the living keep their order, the dead are overwritten.
    const Vector3 pull = g * dt;
    const bool weightless = gravityModifier == 0.f;  // adding a zero pull changes no velocity
    Particle* all = _particles.data();
    const size_t count = _particles.size();
    size_t w = 0;
    for (size_t i = 0; i < count; ++i) {
        Particle& p = all[i];
        const float age = p.age + dt;
        // Skipping a dead particle leaves w behind i: if the second of four dies, the third and
        // fourth move down one place and the resize cuts the list to three.
        if (age >= p.lifetime) continue;
        Particle& q = all[w++];
        if (&q != &p) q = p;
        q.age = age;
        if (!weightless) q.velocity += pull;
        // Uses the velocity already pulled by gravity this step.
        q.position += q.velocity * dt;
    }
    _particles.resize(w);

    float remaining = dt;
    // The floor keeps the loop below finite: a looping system of zero length would take steps of 0
    // and never use up remaining.
    float length = Mathf::Max(1e-3f, duration);
    while (_playing && remaining > 0.f) {
        // A step never crosses the end of the cycle. With duration 1, clock at 0.9 and dt 0.3, it
        // takes 0.1, wraps, then takes 0.2.
        float step = Mathf::Min(remaining, length - _time);
        float start = _time, end = _time + step;
        // bursts due in [start, end)
        while (_nextBurst < bursts.size() && bursts[_nextBurst].time < end) {
            // a scaled burst keeps at least one particle so that no effect vanishes
            if (bursts[_nextBurst].time >= start && bursts[_nextBurst].count > 0)
                Emit(Mathf::Max(1, Mathf::RoundToInt((float)bursts[_nextBurst].count * emissionScale)));
            // Passed bursts are counted off even when they emit nothing. A burst timed at the
            // cycle's length or later does not fire, as end is not included.
            ++_nextBurst;
        }
        // The fraction is carried over, also across loops, so slow rates are not lost: 2.5 due
        // emits 2 and keeps 0.5, and the next 2.5 emits 3.
        _emitAccumulator += rateOverTime * emissionScale * step;
        int n = (int)_emitAccumulator;
        _emitAccumulator -= (float)n;
        Emit(n);
        _time = end;
        remaining -= step;
        if (_time >= length) {
            if (looping) {
                _time = 0.f;
                _nextBurst = 0;
            } else {
                _playing = false;
            }
        }
    }
}

// The stop action runs on the change from alive to dead, children included, so a system that has
// not yet played is left alone.
void ParticleSystem::LateUpdate() {
    Simulate(Time::DeltaTime());
    if (stopAction == StopAction::None) return;
    bool alive = IsAlive(true);
    if (_wasAlive && !alive) {
        // Reset first, so an object enabled again must come alive once more before the action can
        // repeat.
        _wasAlive = false;
        if (stopAction == StopAction::Disable)
            gameObject()->SetActive(false);
        else
            Runtime::Destroy(gameObject());
        return;
    }
    _wasAlive = alive;
}

}  // namespace engine
