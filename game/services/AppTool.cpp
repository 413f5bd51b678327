#include "game/services/AppTool.h"

#include "engine/platform/SettingsStore.h"
#include "game/progression/PlayerController.h"

namespace skylane {

bool AppTool::IsOpenSound() { return engine::SettingsStore::Instance().GetInt("sound", 100) == 100; }

void AppTool::SetPlayerController(PlayerController* controller) {
    _playerController = controller;
    ApplyPending();
}

void AppTool::ForgetPlayerController(PlayerController* controller) {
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
