#include "game/audio/BackGroundSongManager.h"

#include "game/services/AppTool.h"

namespace skylane {

void BackGroundSongManager::Start() {
    if (Audio && !AppTool::IsOpenSound()) Audio->SetMute(true);
}

void BackGroundSongManager::OnSoundSwitched(bool open) {
    if (Audio) Audio->SetMute(!open);
}

}  // namespace skylane
