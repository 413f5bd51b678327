#include "game/screens/GameplayScreen.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/WorldController.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/screens/Formatter.h"
#include "game/screens/ScreenKit.h"

namespace skylane {
using namespace engine;

void GameplayScreen::Initialize(WorldController* worldController) {
    _worldController = worldController;
    if (worldController && worldController->PlayerController()) UpdateResources(worldController->PlayerController());
}

void GameplayScreen::UpdateResources(PlayerController* player) {
    SetCoins(player->Coins().Value());
    SetDiamonds(player->Diamonds().Value());
}

void GameplayScreen::ShowLevelProgress(bool show) {
    _progressShown = show;
    bool bonus = _worldController && _worldController->LevelController()->IsBonusLevel();
    if (show && level) {
        if (bonus)
            level->text.assign(1, '+');
        else if (_worldController)
            level->text = fmt::format("{}", _worldController->LevelController()->GetLevel());
    }
    if (speedProgressGroup) speedProgressGroup->SetActive(show && !bonus);
    if (levelProgress) levelProgress->SetActive(show);
}

void GameplayScreen::Subscribe(PlayerController* player) {
    if (!player) return;
    _disposable.Add(player->Place().Subscribe([this](const int& n) { SetPlace(n); }));
    _disposable.Add(player->Progress().Subscribe([this](const float& p) { SetProgress(p); }));
    _disposable.Add(player->Coins().Subscribe([this](const int& n) { SetCoins(n); }));
    _disposable.Add(player->Diamonds().Subscribe([this](const int& n) { SetDiamonds(n); }));
    _disposable.Add(player->CurrentSpeed().Subscribe([this](const float& s) { SetCurrentSpeed(s); }));
}

void GameplayScreen::Unsubscribe() { _disposable.Clear(); }

const std::string& GameplayScreen::PlaceToOrdinal(int n) { return Formatter::PlaceToOrdinal(n); }

void GameplayScreen::SetPlace(int n) {
    if (n == _place && !_placeText.empty()) return;
    _place = n;
    _placeText = fmt::format("{}{}", n, PlaceToOrdinal(n));
    if (place) place->text = _placeText;
}

void GameplayScreen::SetProgress(float p) {
    _progress = p;
    if (progress) progress->SetValueWithoutNotify(p);
}

void GameplayScreen::SetCoins(int n) { ScreenKit::SetCount(coinsCounter, _coinsShown, n, true); }

void GameplayScreen::SetDiamonds(int n) { ScreenKit::SetCount(diamondsCounter, _diamondsShown, n, true); }

void GameplayScreen::SetCurrentSpeed(float s) {
    if (speedSlide) speedSlide->SetValueWithoutNotify(s);
}

}  // namespace skylane
