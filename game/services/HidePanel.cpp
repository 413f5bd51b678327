/*
 * Switches its own object off, either directly or after a wait that each Restart begins afresh.
 */
#include "game/services/HidePanel.h"

#include "engine/core/GameObject.h"

namespace skylane {

void HidePanel::DeActive() { gameObject()->SetActive(false); }

void HidePanel::Restart() {
    _wait.Stop();
    _wait = engine::Tasks::DelayedCall(showSeconds, [this] { DeActive(); }, true);
}

}  // namespace skylane
