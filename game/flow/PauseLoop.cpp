#include "game/flow/PauseLoop.h"

#include "engine/core/SceneManager.h"

namespace skylane {

void PauseLoop::OnEnter() {
    // Tweens end with the scene objects they animate; the reload replaces the whole world.
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
}

}  // namespace skylane
