#include "game/screens/MenuScreen.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/flow/WorldController.h"
#include "game/localization/Localization.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/screens/ConsumableResource.h"

namespace skylane {
using namespace engine;

void MenuScreen::Initialize(WorldController* worldController) {
    _worldController = worldController;
    _playerController = worldController ? worldController->PlayerController() : nullptr;
    if (!_playerController) return;
    if (fuelConsumable) {
        fuelConsumable->Initialize(_playerController);
        fuelConsumable->Subscribe(_playerController->FuelAmount());
    }
    if (repairConsumable) {
        repairConsumable->Initialize(_playerController);
        repairConsumable->Subscribe(_playerController->RepairAmount());
    }
}

void MenuScreen::SetGroups(bool show) {
    for (GameObject* g : {holdToPlayGroup, resourcesGroup, settingsGroup})
        if (g) g->SetActive(show);
    bool bonus = show && _worldController && _worldController->LevelController()->IsBonusLevel();
    if (bonusLevelGroup) bonusLevelGroup->SetActive(bonus);
    if (level) level->SetActive(show && !bonus);
}

void MenuScreen::ShowMenu() {
    _shown = true;
    _holding = false;
    _heldSeconds = 0.f;
    if (_worldController) {
        LevelController* lc = _worldController->LevelController();
        for (size_t i = 0; i < subLevels.size(); ++i)
            if (subLevels[i]) subLevels[i]->color = (int)i <= lc->GetSubLevel() ? activeSubLevelColor : subLevelColor;
        if (levelText && !lc->IsBonusLevel()) levelText->text = Localization::GetString("Menu.Level") + std::to_string(lc->GetLevel());
    }
    SetGroups(true);
    if (!_fingers) _fingers = Input::OnFingerUpdate().Subscribe([this](const Finger& f) { OnFinger(f); });
}

void MenuScreen::HideMenu() {
    _shown = false;
    SetGroups(false);
    if (_fingers) _fingers->Dispose();
    _fingers.reset();
}

void MenuScreen::OnDestroy() {
    // The groups and the world may already be gone when the scene unloads: only let go of input.
    _shown = false;
    if (_fingers) _fingers->Dispose();
    _fingers.reset();
}

void MenuScreen::OnFinger(const Finger& finger) {
    // A finger on a button or a popup is not a hold to play.
    if (finger.IsOverGui && !finger.Up) return;
    if (finger.Up) {
        _holding = false;
        _heldSeconds = 0.f;
    } else {
        _holding = true;
    }
}

void MenuScreen::Update() {
    if (!_shown) return;
    // The hint breathes so the eye finds it.
    _pulse += Time::UnscaledDeltaTime();
    if (holdToPlayGroup) {
        float s = 1.f + 0.04f * Mathf::Sin(_pulse * 2.f * Mathf::PI / 1.2f);
        holdToPlayGroup->transform()->SetLocalScale({s, s, 1.f});
    }
    if (!_holding || !_worldController) return;
    _heldSeconds += Time::UnscaledDeltaTime();
    if (_heldSeconds >= HoldToPlaySeconds) _worldController->ReadyToStart();
}

}  // namespace skylane
