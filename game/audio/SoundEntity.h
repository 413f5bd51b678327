#pragma once
// One configured clip of an effect, with the ranges its volume and pitch are drawn from.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "game/audio/GameSound.h"

namespace skylane {

struct SoundEntity {
    GameSound soundType = GameSound::None;
    std::shared_ptr<engine::AudioClip> audioClip;
    float volumeLow = 1.f, volumeHigh = 1.f;
    // Must not include 0: the release time divides by the pitch.
    float pitchLow = 1.f, pitchHigh = 1.f;
};

}  // namespace skylane
