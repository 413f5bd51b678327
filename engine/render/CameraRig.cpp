/*
 * Moves real cameras by way of virtual ones. In the camera rig phase of the frame loop, UpdateAll
 * has each active brain pick one virtual camera, update its state and copy the final pose and
 * field of view to its own object. That state is built in a fixed order of follow, aim and noise,
 * with extensions called after each stage and once more at the end. Brains and virtual cameras
 * share one registry, which they join when enabled and leave when disabled.
 */
#include "engine/render/CameraRig.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {
struct RigRegistry {
    std::vector<VirtualCamera*> vcams;
    std::vector<CameraBrain*> brains;
    // Raised each time a virtual camera is enabled; the higher stamp wins when priorities are
    // equal.
    uint64_t stamp = 0;
};
RigRegistry& R() {
    static RigRegistry r;
    return r;
}
template <typename T>
void Remove(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Sums all layers for each axis, with a separate offset per axis so that equal channels do not
// move in step. A Constant channel is a cosine wave: Amplitude 2, Frequency 0.5 and offset 0 give
// -1 at time 1. Otherwise Perlin noise is centred on zero by subtracting 0.5.
Vector3 Combined(const std::vector<NoiseChannel>& layers, float time, const Vector3& offsets) {
    Vector3 r{0.f};
    auto value = [](const NoiseParams& p, float t, float off) {
        float x = p.Frequency * t + off;
        if (p.Constant) return Mathf::Cos(x * 2.f * Mathf::PI) * p.Amplitude * 0.5f;
        return (Mathf::PerlinNoise(x, 0.f) - 0.5f) * p.Amplitude;
    };
    for (const auto& l : layers) {
        r.x += value(l.X, time, offsets.x);
        r.y += value(l.Y, time, offsets.y);
        r.z += value(l.Z, time, offsets.z);
    }
    return r;
}
}  // namespace

// Returns how much of the remaining distance to cover in this step, not what is left. Damp(10, 1,
// 0.5) gives 9, and a full second gives 9.9. A dampTime near zero returns the whole distance, even
// when dt is 0.
float Damp(float initial, float dampTime, float dt) {
    if (dampTime < 1e-4f || std::fabs(initial) < 1e-4f) return initial;
    if (dt < 1e-4f) return 0.f;
    // 99% of the way after dampTime seconds
    const float k = 4.605170186f / dampTime;  // -ln(0.01)
    return initial * (1.f - Mathf::Exp(-k * dt));
}

void CameraNoise::Apply(CameraState& state, float dt) {
    if (!m_NoiseProfile) return;
    // A negative dt means a cut: no noise for this update, and new offsets on the next one.
    if (dt < 0.f) {
        _initialized = false;
        return;
    }
    if (!_initialized) {
        _initialized = true;
        _noiseTime = Time::TimeSinceStart() * m_FrequencyGain;
        // Random offsets keep cameras that share a profile from shaking alike.
        _offset = {Random::Range(-1000.f, 1000.f), Random::Range(-1000.f, 1000.f), Random::Range(-1000.f, 1000.f)};
    } else {
        _noiseTime += dt * m_FrequencyGain;
    }
    Vector3 pos = Combined(m_NoiseProfile->PositionNoise, _noiseTime, _offset) * m_AmplitudeGain;
    // Read before the rotation noise is added, so the position shake follows the camera's axes
    // without this update's own rotation shake.
    Quaternion corrected = state.FinalOrientation();
    state.PositionCorrection += Quat::Rotate(corrected, pos);
    Vector3 rot = Combined(m_NoiseProfile->OrientationNoise, _noiseTime, _offset) * m_AmplitudeGain;
    state.OrientationCorrection = Quat::Mul(state.OrientationCorrection, Quat::Euler(rot));
}

void CameraRigExtension::OnEnable() {}
void CameraRigExtension::OnDisable() {}

void VirtualCamera::SetFollow(Transform* t) { followObject = t ? t->gameObject() : nullptr; }
void VirtualCamera::SetLookAt(Transform* t) { lookAtObject = t ? t->gameObject() : nullptr; }
Transform* VirtualCamera::Follow() const { return followObject ? followObject->transform() : nullptr; }
Transform* VirtualCamera::LookAt() const { return lookAtObject ? lookAtObject->transform() : nullptr; }

void VirtualCamera::OnEnable() {
    activationStamp = ++R().stamp;
    // Without a previous pose the first update goes straight to its target instead of gliding from
    // where the camera was last active.
    _hasPrevious = false;
    Noise.Reset();
    if (std::find(R().vcams.begin(), R().vcams.end(), this) == R().vcams.end()) R().vcams.push_back(this);
}
void VirtualCamera::OnDisable() { Remove(R().vcams, this); }

void VirtualCamera::InvokeExtensions(CameraStage stage, float dt) {
    // Gathered again for each stage, so an extension added or removed during one stage counts from
    // the next.
    _extensions.clear();
    gameObject()->GetComponents(_extensions);
    for (CameraRigExtension* e : _extensions)
        if (e->enabled()) e->PostPipelineStageCallback(this, stage, _state, dt);
}

// Damping needs a pose from an earlier update and a dt of at least 0; otherwise the camera snaps
// to its target.
void VirtualCamera::InternalUpdateCameraState(float dt) {
    bool damp = _hasPrevious && dt >= 0.f;
    CameraState s;
    s.RawPosition = transform()->position();
    s.RawOrientation = transform()->rotation();
    // A fresh state drops the corrections of the last update, which would otherwise add up.
    _state = s;

    // Body: follow with the offset in the target's frame
    if (Transform* f = Follow()) {
        Quaternion fr = f->rotation();
        Vector3 desired = f->position() + Quat::Rotate(fr, FollowOffset);
        if (damp) {
            // The remaining distance is turned into the target's frame so that each
            // PositionDamping axis applies to the target's own directions, then turned back. With
            // damping 1 on z, dt 0.5 and 10 units to go along z, the camera moves 9.
            Vector3 local = Quat::Rotate(Quat::Inverse(fr), desired - _previousRawPosition);
            local = {Damp(local.x, PositionDamping.x, dt), Damp(local.y, PositionDamping.y, dt),
                     Damp(local.z, PositionDamping.z, dt)};
            _state.RawPosition = _previousRawPosition + Quat::Rotate(fr, local);
        } else {
            _state.RawPosition = desired;
        }
    }
    InvokeExtensions(CameraStage::Body, dt);

    // Aim: look at the target
    if (Transform* l = LookAt()) {
        Vector3 dir = l->position() - _state.RawPosition;
        // A target at the camera's own position gives no direction, so the orientation stays as it
        // was.
        if (Vec3::SqrMagnitude(dir) > 1e-8f) {
            Quaternion desired = Quat::LookRotation(dir, _state.ReferenceUp);
            // Damp(1, ...) serves as the fraction to turn: RotationDamping 1 and dt 0.5 give 0.9
            // of the way.
            if (damp && RotationDamping > 0.f)
                _state.RawOrientation = Quat::Slerp(_previousRawOrientation, desired, Damp(1.f, RotationDamping, dt));
            else
                _state.RawOrientation = desired;
        }
    }
    InvokeExtensions(CameraStage::Aim, dt);

    Noise.Apply(_state, dt);
    InvokeExtensions(CameraStage::Noise, dt);
    InvokeExtensions(CameraStage::Finalize, dt);

    // Only the raw pose is written back; the noise stays in the corrections, which the brain reads
    // through State(). The next update starts from this transform, so noise written here would
    // build up.
    transform()->SetPositionAndRotation(_state.RawPosition, _state.RawOrientation);
    _previousRawPosition = _state.RawPosition;
    _previousRawOrientation = _state.RawOrientation;
    _hasPrevious = true;
}

// Highest Priority wins, then the camera enabled last: with equal priorities, stamp 5 beats stamp
// 3. Null when none is active, and ManualUpdate then leaves the pose alone.
VirtualCamera* CameraBrain::ActiveVirtualCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : R().vcams) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best || v->Priority > best->Priority ||
            (v->Priority == best->Priority && v->activationStamp > best->activationStamp))
            best = v;
    }
    return best;
}

void CameraBrain::ManualUpdate(float dt) {
    VirtualCamera* v = ActiveVirtualCamera();
    if (!v) return;
    v->InternalUpdateCameraState(dt);
    const CameraState& s = v->State();
    transform()->SetPositionAndRotation(s.FinalPosition(), s.FinalOrientation());
    if (Camera* c = GetComponent<Camera>()) c->fieldOfView = v->FieldOfView;
}

void CameraBrain::OnEnable() {
    // The rig runs in its own phase whether or not graphics were started (headless tests, races).
    static bool hooked = false;
    // The hook is added once per process and stays; with no brains registered it loops over
    // nothing.
    if (!hooked) {
        hooked = true;
        FrameLoop::AddHook(Phase::CameraRig, [] { CameraBrain::UpdateAll(Time::DeltaTime()); });
    }
    if (std::find(R().brains.begin(), R().brains.end(), this) == R().brains.end()) R().brains.push_back(this);
}
void CameraBrain::OnDisable() { Remove(R().brains, this); }

void CameraBrain::UpdateAll(float dt) {
    // Static so that its storage is reused between frames. UpdateAll must therefore not be called
    // from within itself, as that would overwrite the list being walked.
    static std::vector<CameraBrain*> brains;
    brains = R().brains;  // a brain may be disabled mid-update
    for (CameraBrain* b : brains)
        if (b->isActiveAndEnabled()) b->ManualUpdate(dt);
}

}  // namespace engine
