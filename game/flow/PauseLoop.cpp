/*
 * Kills all tweens, then reloads the active scene, so none outlives its targets.
 */
#include "game/flow/PauseLoop.h"

#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"

namespace skylane {

void PauseLoop::OnEnter() {
    engine::Tweens::KillAll();
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
}

}  // namespace skylane
