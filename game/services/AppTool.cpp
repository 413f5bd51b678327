/*
 * Keeps small switches and counters in the settings store and passes fuel and repair grants on to
 * the live player controller. A grant is first added to a pending sum, and ApplyPending pays the
 * sums out at once if a controller is set, otherwise when the next one arrives. The pending sums
 * live in memory only.
 */
#include "game/services/AppTool.h"

#include "engine/platform/SettingsStore.h"
#include "game/progression/PlayerController.h"

namespace skylane {

namespace {
engine::SettingsStore& Store() { return engine::SettingsStore::Instance(); }
void Save(const char* key, int value) {
    Store().SetInt(key, value);
    Store().Flush();
}
}  // namespace

bool AppTool::IsOpenSound() { return Store().GetInt("sound", 100) == 100; }
void AppTool::SetSound(bool isopen) { Save("sound", isopen ? 100 : 0); }
bool AppTool::IsOpenVertial() { return Store().GetInt("vertial", 100) == 100; }
void AppTool::SetVertial(bool isopen) { Save("vertial", isopen ? 100 : 0); }

// The stored count stops at 3: calls that read 0, 1 or 2 write one more, while the fourth reads 3
// and writes nothing.
bool AppTool::SetTryBuffSelected() {
    const int n = Store().GetInt("SetTryBuffSelected", 0);
    if (n > 2) return true;
    Save("SetTryBuffSelected", n + 1);
    return false;
}

int AppTool::GetCurrentLv() { return Store().GetInt("lvlCount", 1); }

bool AppTool::SetSignSelected() {
    if (Store().GetInt("SetSignSelected", 0) != 0) return true;
    Save("SetSignSelected", 1);
    return false;
}

void AppTool::SetPlayerController(PlayerController* controller) {
    _playerController = controller;
    ApplyPending();
}

void AppTool::ForgetPlayerController(PlayerController* controller) {
    // The comparison keeps a newer controller in place when the old one is forgotten after it was
    // set.
    if (_playerController == controller) _playerController = nullptr;
}

void AppTool::AddFuel(int num) {
    _pendingFuel += num;
    ApplyPending();
}

void AppTool::AddRepair(int num) {
    _pendingRepair += num;
    ApplyPending();
}

void AppTool::ApplyPending() {
    if (!_playerController || (_pendingFuel == 0 && _pendingRepair == 0)) return;
    const int fuel = _pendingFuel, repair = _pendingRepair;
    // Cleared before the calls below, so a grant made from inside them is not paid twice.
    _pendingFuel = _pendingRepair = 0;
    if (fuel) _playerController->AddFuel(fuel);
    if (repair) _playerController->AddRepair(repair);
    _playerController->SaveResources();
}

void AppTool::ResetForTests() {
    ADTime = 0;
    _playerController = nullptr;
    _pendingFuel = _pendingRepair = 0;
}

}  // namespace skylane
