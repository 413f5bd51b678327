#pragma once
// The background music source: muted at start unless the sound switch is on, then muted and
// unmuted whenever the settings switch sound off and on (CloseSound / OpenSound on the client bus).
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "game/services/IClientEventListener.h"

namespace skylane {

class BackGroundSongManager : public engine::Component, public IClientEventListener {
public:
    engine::AudioSource* Audio = nullptr;  // set by the scene

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) override;
    // The settings panel's sound switch changed (OpenSound / CloseSound).
    void OnSoundSwitched(bool open);
};

}  // namespace skylane
