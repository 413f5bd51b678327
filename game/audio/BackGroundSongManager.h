#pragma once
// The background music source: muted at start unless the sound switch is on, then muted and
// unmuted whenever the settings switch sound off and on.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace skylane {

class BackGroundSongManager : public engine::Component {
public:
    engine::AudioSource* Audio = nullptr;  // set by the scene

    void Start() override;
    // The settings panel's sound switch changed (OpenSound / CloseSound).
    void OnSoundSwitched(bool open);
};

}  // namespace skylane
