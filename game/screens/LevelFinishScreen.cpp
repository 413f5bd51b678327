#include "game/screens/LevelFinishScreen.h"

#include "game/flow/WorldController.h"
#include "game/progression/LevelController.h"

namespace skylane {

void LevelFinishScreen::ShowFinish(int place, int prize, int bonus) {
    _shown = true;
    _bonus = false;
    _place = place;
    _prize = prize;
    _bonusPrize = bonus;
}

void LevelFinishScreen::ShowBonusFinish(int prize, int bonus) {
    _shown = true;
    _bonus = true;
    _place = 0;
    _prize = prize;
    _bonusPrize = bonus;
}

void LevelFinishScreen::Collect(bool withBonus) {
    if (!_shown || _collected || !_worldController) return;
    _collected = true;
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
