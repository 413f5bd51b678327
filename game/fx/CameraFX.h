#pragma once
// Shakes the race camera with the player's speed: every 20 ms the noise gain of the race camera is
// EaseOutExpo(Clamp01(speed / maxSpeed - 0.1)) x maxShakeAmplitude, so nothing up to 10 % of the
// top speed, half the shake at 20 % and all of it from 110 % (boosts).
// The camera's noise is found through the hook handed in by whoever assembles the race, once the
// racer has been registered with its world.
#include <functional>

#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"

#include "engine/core/Object.h"

namespace engine {
class CameraNoise;
class VirtualCamera;
}  // namespace engine

namespace skylane {

class WaypointsAgent;
class RiderSystem;

class CameraFX : public engine::Component {
public:
    float maxShakeAmplitude = 0.6f;
    // The race camera whose noise shakes; asked until it answers.
    std::function<engine::VirtualCamera*()> findCamera;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    void UpdateCamera();
    static float ShakeGain(float speed, float maxSpeed, float maxShakeAmplitude);
    engine::CameraNoise* Noise() const;

private:
    WaypointsAgent* _waypointsAgent = nullptr;
    RiderSystem* _system = nullptr;
    engine::Weak<engine::VirtualCamera> _noise;  // the camera whose noise gain is set
    engine::rx::CompositeDisposable _disposable;
};

}  // namespace skylane
