/*
 * Builds the audio objects of a race from the shared sound content. Each function creates or
 * extends game objects, takes its clip by key from SoundContent::Shared() and leaves playback to
 * the components it adds or to the caller. WithEngineSound wraps a racer template so that
 * AttachEngineSound runs on the riders of each copy it builds. A null host for the crown, or a
 * null rider, yields nullptr.
 */
#include "game/audio/RaceAudio.h"

#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioManager.h"
#include "game/audio/BackGroundSongManager.h"
#include "game/audio/EngineSoundFX.h"
#include "game/audio/SoundContent.h"
#include "game/audio/SoundManager.h"
#include "game/race/RiderSystem.h"

namespace skylane {

using namespace engine;

SoundManager* RaceAudio::AddSoundManager() {
    GameObject* go = GameObject::Create("SoundManager");
    return go->AddComponent<SoundManager>(SoundContent::Shared().manager);
}

void RaceAudio::AddListener(GameObject* camera) {
    // The check makes repeated calls for one camera harmless: a second listener is not added.
    if (camera && !camera->GetComponent<AudioListener>()) camera->AddComponent<AudioListener>();
}

AudioSource* RaceAudio::AddRaceMusic(GameObject* host) {
    // Without a host the music object is created with no parent.
    GameObject* go = GameObject::Create("Background Music", host ? host->transform() : nullptr);
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->SetLoop(true);
    source->SetVolume(0.f);
    source->SetClip(SoundContent::Shared().Clip("raceMusic"));
    go->AddComponent<BackGroundSongManager>()->Audio = source;
    return source;
}

AudioSource* RaceAudio::AddCrownSound(GameObject* host) {
    if (!host) return nullptr;
    auto* source = host->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->SetClip(SoundContent::Shared().Clip("crown"));
    host->AddComponent<AudioManager>();
    return source;
}

EngineSoundFX* RaceAudio::AttachEngineSound(GameObject* rider) {
    if (!rider) return nullptr;
    // speedEffect is assigned only after AddComponent returns, yet EngineSoundFX::Awake starts the
    // streaks through it, so Awake must not have run by then.
    BuildScope scope;
    // On its own object: the player's rider already carries the force-field hum, and the engine
    // takes the first source of the object it sits on.
    GameObject* engineGo = GameObject::Create("EngineSound", rider->transform());
    auto* source = engineGo->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->SetLoop(true);
    // Silent until the first 20 ms update: the device would play a full-volume burst meanwhile.
    source->SetVolume(0.f);
    source->SetClip(SoundContent::Shared().Clip("engineLoop"));
    source->SetSpatialBlend(1.f);
    source->minDistance = EngineMinDistance;
    source->maxDistance = EngineMaxDistance;

    // Streaks fly backward past the rider, simulated in its own space so they stay with it.
    GameObject* streakGo = GameObject::Create("SpeedStreaks", rider->transform());
    streakGo->transform()->SetLocalPosition({0.f, 0.f, 6.f});
    // Half a turn about Y points the cone backward. At full speed a streak covers 300 to 320 units
    // per second for 0.05 s, about 15 units, so it runs from 6 units ahead of the rider to about
    // 10 behind.
    streakGo->transform()->SetLocalEulerAngles({0.f, 180.f, 0.f});
    auto* streaks = streakGo->AddComponent<ParticleSystem>();
    streaks->playOnAwake = false;
    streaks->looping = true;
    streaks->simulationSpace = SimulationSpace::Local;
    streaks->shape = EmitterShape::Cone;
    streaks->coneAngle = 4.f;
    streaks->radius = 2.5f;
    streaks->startLifetime = 0.05f;
    streaks->startSize = 0.06f;
    streaks->startColor = Color(1.f, 1.f, 1.f, 0.55f);
    // At 100 particles per second and 0.05 s of life about 5 are alive at once, well under this
    // cap.
    streaks->maxParticles = 64;
    streaks->colorOverLifetime.keys = {{0.f, Color(1.f, 1.f, 1.f, 0.8f)}, {1.f, Color(1.f, 1.f, 1.f, 0.f)}};

    auto* fx = engineGo->AddComponent<EngineSoundFX>();
    fx->speedEffect = streaks;
    return fx;
}

Template RaceAudio::WithEngineSound(Template racer) {
    // The inner template is captured by value, so the returned one does not depend on the
    // argument's lifetime.
    return [racer](Transform* parent) -> GameObject* {
        GameObject* go = racer(parent);
        if (!go) return go;
        // Riders are collected before anything is attached, so the hierarchy does not change
        // during the search. One copy may hold several riders or none.
        std::vector<RiderSystem*> riders;
        go->GetComponentsInChildren(riders, true);
        for (RiderSystem* r : riders) AttachEngineSound(r->gameObject());
        return go;
    };
}

}  // namespace skylane
