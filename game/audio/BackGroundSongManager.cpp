/*
 * Keeps the song's mute state in step with the sound switch. Awake registers for both sound
 * events, Start applies the current setting, and later events go through the handler to
 * OnSoundSwitched.
 */
#include "game/audio/BackGroundSongManager.h"

#include "game/services/AppTool.h"
#include "game/services/EventManager.h"

namespace skylane {

void BackGroundSongManager::Awake() {
    auto& bus = EventManager::Instance();
    bus.RegisterClientEventListener(ClientEventType::OpenSound, this);
    bus.RegisterClientEventListener(ClientEventType::CloseSound, this);
}

void BackGroundSongManager::Start() {
    if (Audio && !AppTool::IsOpenSound()) Audio->SetMute(true);
}

// The bus was given this object's pointer, so both registrations made in Awake are withdrawn
// before it goes away.
void BackGroundSongManager::OnDestroy() {
    auto& bus = EventManager::Instance();
    bus.UnRegisterClientEventListener(ClientEventType::OpenSound, this);
    bus.UnRegisterClientEventListener(ClientEventType::CloseSound, this);
}

void BackGroundSongManager::OnClientEventHandler(ClientEventType type, const ClientEventParams&) {
    if (type == ClientEventType::OpenSound) OnSoundSwitched(true);
    if (type == ClientEventType::CloseSound) OnSoundSwitched(false);
}

void BackGroundSongManager::OnSoundSwitched(bool open) {
    // The flag is inverted: open means not muted.
    if (Audio) Audio->SetMute(!open);
}

}  // namespace skylane
