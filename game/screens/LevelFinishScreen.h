#pragma once
// The finish screen, reduced to what the race needs: it shows the place and prize and, when the
// player collects, completes the level.
#include "engine/core/Component.h"

namespace skylane {

class WorldController;

class LevelFinishScreen : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
    void Initialize(WorldController* worldController) { _worldController = worldController; }
    void ShowFinish(int place, int prize, int bonus);
    void ShowBonusFinish(int prize, int bonus);
    // The collect button: pays the prize (with the bonus when watched) and completes the level.
    void Collect(bool withBonus);
    bool IsShown() const { return _shown; }
    bool IsBonus() const { return _bonus; }
    int ShownPlace() const { return _place; }
    int Prize() const { return _prize; }
    int Bonus() const { return _bonusPrize; }

private:
    WorldController* _worldController = nullptr;
    bool _shown = false;
    bool _bonus = false;
    bool _collected = false;
    int _place = 0, _prize = 0, _bonusPrize = 0;
};

}  // namespace skylane
