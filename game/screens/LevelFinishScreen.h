#pragma once
// The finish screen: the place and the diamond prize of a regular level (the coin prize of a bonus
// level), a bonus button and a continue button. Collecting pays the prize (with the bonus when taken)
// and completes the level. For now the bonus is granted at once; the rewarded video comes with the
// advertising services.
#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace skylane {

class WorldController;

class LevelFinishScreen : public engine::Component {
public:
    // The screen's view: inactive until the first show.
    engine::GameObject* view = nullptr;
    engine::GameObject* splashScreen = nullptr;
    engine::Text* placeNumber = nullptr;
    engine::Text* placeOrder = nullptr;
    engine::Text* levelPrize = nullptr;
    engine::Text* bonusPrize = nullptr;
    engine::Button* bonusButton = nullptr;
    engine::Button* continueButton = nullptr;
    engine::GameObject* placeGroup = nullptr;
    engine::GameObject* prizeGroup = nullptr;
    engine::GameObject* bonusGroup = nullptr;
    engine::GameObject* progressNoticeGroup = nullptr;
    engine::GameObject* coinsPrizeGroup = nullptr;
    engine::GameObject* coinsBonusGroup = nullptr;
    engine::Text* coinsPrizeText = nullptr;
    engine::Text* coinsBonusText = nullptr;

    bool WantsUpdates() const override { return false; }
    void Initialize(WorldController* worldController) { _worldController = worldController; }
    void ShowFinish(int place, int prize, int bonus);
    void ShowBonusFinish(int prize, int bonus);
    // The bonus buttons of a regular and of a bonus level, and the continue button.
    void CollectingBonus() { Collect(true); }
    void CollectingCoinsBonus() { Collect(true); }
    void HideFinish() { Collect(false); }
    // Pays the prize (with the bonus when taken) and completes the level; once per race.
    void Collect(bool withBonus);
    bool IsShown() const { return _shown; }
    bool IsBonus() const { return _bonus; }
    int ShownPlace() const { return _place; }
    int Prize() const { return _prize; }
    int Bonus() const { return _bonusPrize; }

private:
    void ShowView();
    WorldController* _worldController = nullptr;
    bool _shown = false;
    bool _bonus = false;
    bool _collected = false;
    int _place = 0, _prize = 0, _bonusPrize = 0;
};

}  // namespace skylane
