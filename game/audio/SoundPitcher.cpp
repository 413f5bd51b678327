/*
 * Draws a pitch and a quiet volume once, on Awake, and does nothing when the object has no audio
 * source.
 */
#include "game/audio/SoundPitcher.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/audio/SoundRandom.h"

namespace skylane {

void SoundPitcher::Awake() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    source->SetPitch(SoundRandom::Range(0.99f, 1.f));
    source->SetVolume(SoundRandom::Range(0.2f, 0.3f));
}

}  // namespace skylane
