#pragma once
// A plain audio source that only honours the sound switch when it starts (muted when off).
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace skylane {

class AudioManager : public engine::Component {
public:
    engine::AudioSource* Audio = nullptr;
    void Start() override;
};

}  // namespace skylane
