#include "game/screens/LevelFinishScreen.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/WorldController.h"
#include "game/progression/LevelController.h"
#include "game/screens/Formatter.h"

namespace skylane {
using namespace engine;

void LevelFinishScreen::ShowView() {
    if (view) view->SetActive(true);
    if (splashScreen) splashScreen->SetActive(true);
    for (GameObject* g : {placeGroup, prizeGroup, bonusGroup})
        if (g) g->SetActive(!_bonus);
    for (GameObject* g : {coinsPrizeGroup, coinsBonusGroup})
        if (g) g->SetActive(_bonus);
    if (progressNoticeGroup) progressNoticeGroup->SetActive(!_bonus && _place != 1);
    if (continueButton) continueButton->gameObject()->SetActive(true);
}

void LevelFinishScreen::ShowFinish(int place, int prize, int bonus) {
    Log::Info("ShowFinish");
    _shown = true;
    _bonus = false;
    _place = place;
    _prize = prize;
    _bonusPrize = bonus;
    if (placeNumber) placeNumber->text = fmt::format("{}", place);
    if (placeOrder) placeOrder->text = Formatter::PlaceToOrdinal(place);
    if (levelPrize) levelPrize->text = fmt::format("+{}", prize);
    if (bonusPrize) bonusPrize->text = fmt::format("+{}", bonus);
    ShowView();
}

void LevelFinishScreen::ShowBonusFinish(int prize, int bonus) {
    Log::Info("ShowBonusFinish");
    _shown = true;
    _bonus = true;
    _place = 0;
    _prize = prize;
    _bonusPrize = bonus;
    if (coinsPrizeText) coinsPrizeText->text = fmt::format("+{}", prize);
    if (coinsBonusText) coinsBonusText->text = fmt::format("+{}", bonus);
    ShowView();
}

void LevelFinishScreen::Collect(bool withBonus) {
    if (!_shown || _collected || !_worldController) return;
    _collected = true;
    // No second press while the level completes.
    for (Button* b : {bonusButton, continueButton})
        if (b) b->interactable = false;
    LevelController* level = _worldController->LevelController();
    if (_bonus) {
        level->OnCoinsPrizeCollect();
        if (withBonus) level->OnCoinsBonusCollect();
    } else {
        level->OnDiamondsPrizeCollect();
        if (withBonus) level->OnDiamondsBonusCollect();
    }
    level->OnCompleteLevel();
}

}  // namespace skylane
