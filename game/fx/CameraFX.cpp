/*
 * A repeating timer, not a per-frame update, reads the racer's speed and writes the resulting gain
 * to the camera's noise. The racer's parts and the camera are looked up again on later ticks until
 * they are found, so the component may be added before either is ready.
 */
#include "game/fx/CameraFX.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/CameraRig.h"
#include "engine/rx/Observable.h"
#include "game/race/Easing.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

void CameraFX::Awake() {
    if (auto* presenter = GetComponent<RacerPresenter>()) {
        _waypointsAgent = presenter->Agent();
        _system = presenter->System();
    }
    _disposable.Add(rx::Observable::Interval(0.02).Subscribe([this](int64_t) { UpdateCamera(); }));
}

// Ends the timer, whose callback holds this object's address.
void CameraFX::OnDestroy() { _disposable.Clear(); }

CameraNoise* CameraFX::Noise() const {
    VirtualCamera* camera = _noise.get();
    return camera ? &camera->Noise : nullptr;
}

float CameraFX::ShakeGain(float speed, float maxSpeed, float maxShakeAmplitude) {
    // A top speed of zero counts as standing still, which avoids the division.
    const float ratio = maxSpeed > 0.f ? speed / maxSpeed : 0.f;
    return Easing::EaseOutExpo(Mathf::Clamp01(ratio - 0.1f)) * maxShakeAmplitude;
}

void CameraFX::UpdateCamera() {
    if (!_waypointsAgent || !_system) {
        // The rig may be wired after this component was added.
        if (auto* presenter = GetComponent<RacerPresenter>()) {
            _waypointsAgent = presenter->Agent();
            _system = presenter->System();
        }
        if (!_waypointsAgent || !_system) return;
    }
    // A camera that has been destroyed empties the weak handle, so the hook is asked again.
    if (!_noise && _system->Race() && findCamera) _noise = findCamera();
    VirtualCamera* camera = _noise.get();
    if (!camera) return;
    camera->Noise.m_AmplitudeGain = ShakeGain(_waypointsAgent->CurrentSpeed(), _waypointsAgent->GetMaxSpeed(),
                                        maxShakeAmplitude);
}

}  // namespace skylane
