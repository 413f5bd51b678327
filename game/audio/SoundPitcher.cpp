#include "game/audio/SoundPitcher.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace skylane {

void SoundPitcher::Awake() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    source->SetPitch(engine::Random::Range(0.99f, 1.f));
    source->SetVolume(engine::Random::Range(0.2f, 0.3f));
}

}  // namespace skylane
