#pragma once
// A rider's jetpack engine: a looping source whose volume and pitch follow the rider's speed on a
// steep exponential curve (near silent and half pitch at rest, full at top speed), plus speed
// streaks that switch on past 40 % of the maximum speed. Updated by a 20 ms timer, independent
// of the frame rate; after the finish it falls back to the resting values.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"
#include "engine/rx/Disposable.h"

namespace skylane {

class WaypointsAgent;

class EngineSoundFX : public engine::Component {
public:
    static constexpr float ParticleMinStartSpeed = 300.f;
    static constexpr float ParticleMaxStartSpeed = 320.f;
    static constexpr float ParticleMaxEmission = 100.f;  // particles per second while on
    static constexpr double UpdatePeriod = 0.02;         // seconds

    engine::ParticleSystem* speedEffect = nullptr;  // set by the rider template

    // What one update sets, for a given speed.
    struct Output {
        float volume, pitch;
        float emission;                      // particles per second
        float startSpeedMin, startSpeedMax;  // streak start speed range
    };
    static Output Evaluate(float speed, float maxSpeed, bool finished, float originalPitch);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    void UpdateSound();
    float OriginalPitch() const { return _originalPitch; }
    engine::AudioSource* Source() const { return _source; }

private:
    engine::AudioSource* _source = nullptr;
    WaypointsAgent* _waypointsAgent = nullptr;
    engine::rx::CompositeDisposable _disposable;
    float _originalPitch = 1.f;
};

}  // namespace skylane
