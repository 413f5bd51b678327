#pragma once
// Puts the race scene's sound in place: the sound manager from the sound content, the listener
// on the camera, the race music source (muted by the sound switch), and every rider's engine
// sound with its speed streaks.
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace skylane {

class SoundManager;
class EngineSoundFX;

struct RaceAudio {
    // Engine sound falloff: full within MinDistance of the listener, gone past MaxDistance (units).
    static constexpr float EngineMinDistance = 6.f;
    static constexpr float EngineMaxDistance = 120.f;

    static SoundManager* AddSoundManager();
    static void AddListener(engine::GameObject* camera);
    // A looping, initially silent music source with its background-music switch handling.
    static engine::AudioSource* AddRaceMusic(engine::GameObject* host);
    // Adds the engine loop with its EngineSoundFX (on a child object) and the streaks to a rider body.
    static EngineSoundFX* AttachEngineSound(engine::GameObject* rider);
    // The crown's one-shot, on the crown holder's sound object (silent with the sound switch off).
    static engine::AudioSource* AddCrownSound(engine::GameObject* host);
    // A racer template whose copies get their engine sound.
    static engine::Template WithEngineSound(engine::Template racer);
};

}  // namespace skylane
