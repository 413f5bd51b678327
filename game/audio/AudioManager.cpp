/*
 * Finds the AudioSource on its own object at start and mutes it when sound is off. If there is
 * none, the exception is caught and logged here, and Audio stays null.
 */
#include "game/audio/AudioManager.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/services/AppTool.h"

namespace skylane {

void AudioManager::Start() {
    try {
        Audio = GetComponent<engine::AudioSource>();
        if (!Audio) throw std::runtime_error("no AudioSource on " + gameObject()->name);
        if (!AppTool::IsOpenSound()) Audio->SetMute(true);
    } catch (const std::exception& e) {
        engine::Log::Info("{}", e.what());
    }
}

}  // namespace skylane
