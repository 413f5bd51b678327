/*
 * Keeps one rider's engine loop and speed streaks in step with how fast the rider moves. Awake
 * looks up the agent and the source, starts playback and subscribes a timer. Each tick,
 * UpdateSound passes the agent's speed, maximum and finish state to Evaluate, which touches no
 * members, and copies the result onto the emitter and the source. The timer callback captures
 * this, so OnDestroy has to dispose the subscription.
 */
#include "game/audio/EngineSoundFX.h"

#include "engine/core/GameObject.h"
#include "game/audio/SoundRandom.h"
#include "engine/math/Mathf.h"
#include "engine/rx/Observable.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

namespace skylane {

namespace Mathf = engine::Mathf;

EngineSoundFX::Output EngineSoundFX::Evaluate(float speed, float maxSpeed, bool finished, float originalPitch) {
    if (finished) speed = 0.f;
    // A zero maximum would divide by zero; such a rider counts as standing still.
    float t = maxSpeed > 0.f ? Mathf::Clamp01(speed / maxSpeed) : 0.f;
    // The streaks jump on instead of fading in: at t = 0.4 they are off, just above it the lowest
    // start speed is already about 120.
    float e = t > 0.4f ? t : 0.f;
    Output o{};
    o.emission = e != 0.f ? ParticleMaxEmission : 0.f;
    o.startSpeedMin = e * ParticleMinStartSpeed;
    o.startSpeedMax = e * ParticleMaxStartSpeed;
    // The 0.05 offset brings the curve to its top at about 95 % of the maximum speed. At half
    // speed s = 0.55 and k = 2^-4.5, about 0.044, so the volume is about 0.0044 and the pitch
    // about 0.52 of the original.
    float s = speed == 0.f ? 0.05f : Mathf::Clamp01(t + 0.05f);
    float k = Mathf::Pow(2.f, 10.f * s - 10.f);
    o.volume = 0.1f * k;
    o.pitch = originalPitch * 0.5f + originalPitch * 0.5f * k;
    return o;
}

void EngineSoundFX::Awake() {
    // The rider system's agent comes first; the parent search covers a missing system or one
    // without an agent.
    if (auto* system = gameObject()->GetComponentInParent<RiderSystem>(true)) _waypointsAgent = system->MoveAgent();
    if (!_waypointsAgent) _waypointsAgent = gameObject()->GetComponentInParent<WaypointsAgent>(true);
    _source = GetComponent<engine::AudioSource>();
    // speedEffect must be set before Awake, because the streaks are started only here.
    if (speedEffect) {
        speedEffect->startSpeedMin = 0.f;
        speedEffect->startSpeedMax = 0.f;
        speedEffect->rateOverTime = 0.f;
        // The rate follows the speed from now on: room for the stream's cap.
        speedEffect->Reserve(speedEffect->maxParticles);
        speedEffect->Play();
    }
    if (_source && _source->clip()) _source->Play();
    _originalPitch = SoundRandom::Range(0.9f, 1.f);
    _disposable.Add(engine::rx::Observable::Interval(UpdatePeriod).Subscribe([this](int64_t) { UpdateSound(); }));
}

void EngineSoundFX::OnDestroy() { _disposable.Dispose(); }

void EngineSoundFX::UpdateSound() {
    // Without an agent, source and streaks keep the values they had.
    if (!_waypointsAgent) return;
    auto* mover = _waypointsAgent->WaypointsMover();
    bool finished = mover && mover->IsFinish();
    Output o = Evaluate(_waypointsAgent->CurrentSpeed(), _waypointsAgent->GetMaxSpeed(), finished, _originalPitch);
    if (speedEffect) {
        speedEffect->rateOverTime = o.emission;
        speedEffect->startSpeedMin = o.startSpeedMin;
        speedEffect->startSpeedMax = o.startSpeedMax;
    }
    if (_source) {
        _source->SetVolume(o.volume);
        _source->SetPitch(o.pitch);
    }
}

}  // namespace skylane
