#pragma once
// The finish screen. ShowFinish (regular level) or ShowBonusFinish (bonus level) fills the texts and
// 2.5 s later slides the groups in on a fixed schedule (times from ShowGroups):
//   place group 0.2 s; prize group 1.0 s, then the diamond swarm pays the prize on its last arrival;
//   without first place the progress notice at 2.3 s (D = 2.3, else 1); the bonus group at 2D + 0.3;
//   its pulse at E + 0.2 with E = 2D + 0.6; the continue button at 2E - 0.8 (4.4 s, or 9.6 s).
// A bonus level: coin prize at 0.2 s (paid by the coin swarm), coin bonus at 1.0 s, pulse at 1.5 s,
// continue at 6.5 s. The bonus button plays a rewarded video (once); watched, the bonus flies in
// and the level completes 1 s after the last icon. Every video handler reaches the screen through a
// weak link, so a report after the scene is gone touches nothing; the level completes once.
#include "engine/core/Component.h"
#include "engine/core/InlineFunction.h"
#include "engine/math/Mathf.h"
#include "engine/core/Runtime.h"
#include "game/screens/ScreenLink.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace skylane {

class Collecting;

class LevelFinishScreen : public engine::Component {
public:
    static constexpr float ShowDelay = 2.5f;
    static constexpr float CompleteAfterBonus = 1.f;

    // The screen's own view (inactive until the first show) and its backdrop.
    engine::GameObject* view = nullptr;
    engine::GameObject* splashScreen = nullptr;
    engine::Text* placeNumber = nullptr;
    engine::Text* placeOrder = nullptr;
    engine::Text* levelPrize = nullptr;
    engine::Text* bonusPrize = nullptr;
    engine::Button* bonusButton = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Transform* diamondCounter = nullptr;
    engine::Transform* diamondPlaceSource = nullptr;
    engine::Transform* diamondBonusSource = nullptr;
    engine::RectTransform* placeGroup = nullptr;
    engine::RectTransform* prizeGroup = nullptr;
    engine::RectTransform* bonusGroup = nullptr;
    engine::RectTransform* progressNoticeGroup = nullptr;
    engine::RectTransform* coinsPrizeGroup = nullptr;
    engine::RectTransform* coinsBonusGroup = nullptr;
    engine::Vector2 startPositionCoinsPrize{0.f}, endPositionCoinsPrize{0.f};
    engine::Vector2 startPositionCoinsBonus{0.f}, endPositionCoinsBonus{0.f};
    engine::Vector2 startPositionPlaceGroup{0.f}, finishPositionPlaceGroup{0.f};
    engine::Vector2 startPositionPrizeGroup{0.f}, finishPositionPrizeGroup{0.f};
    engine::Vector2 startPositionBonusGroup{0.f}, finishPositionBonusGroup{0.f};
    engine::Template prizeIconTemplate;
    engine::Template coinsPrizeTemplate;
    engine::Transform* coinsCounterTarget = nullptr;
    engine::Transform* coinsPrizeSource = nullptr;
    engine::Transform* coinsBonusSource = nullptr;
    engine::Text* coinsPrizeText = nullptr;
    engine::Text* coinsBonusText = nullptr;

    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void Initialize(const ScreenLink& link) { _link = link; }
    void ShowFinish(int place, int prize, int bonus);
    void ShowBonusFinish(int prize, int bonus);
    void CollectingBonus();
    void CollectingCoinsBonus();
    void HideFinish();
    // Hides the screen (the treasure screen takes over).
    void Deactivate();

    bool IsShown() const { return _shown; }
    bool IsBonus() const { return _bonus; }
    bool IsCompleted() const { return _completed; }
    bool IsContinueShown() const;
    int ShownPlace() const { return _place; }
    int Prize() const { return _prize; }
    int Bonus() const { return _bonusPrize; }
    Collecting* GetCollecting() const { return _collecting; }
    // Makes the swarm's icons (diamonds and coins) at the screen's build, hidden.
    void PrepareSwarm();
    static constexpr int SwarmIcons = 10;

private:
    enum SwarmKind { PrizeIcons = 0, CoinIcons = 1 };
    void FirstActivation();
    void ShowGroups();
    void ShowBonusGroups();
    void ShowContinue(float at);
    void Pulse(engine::RectTransform* group, float at, float scale);
    // Kept inline like the tweens' own callbacks: the finish sequence's steps allocate nothing.
    using Step = engine::InlineFunction<void()>;
    void Slide(engine::RectTransform* group, engine::Vector2 from, engine::Vector2 to, float at,
               Step arrived = nullptr);
    void After(float seconds, Step action);
    void Swarm(engine::Transform* source, engine::Transform* target, std::function<void()> paid);
    void BonusVideo(bool coins);
    void CompleteLevel();

    ScreenLink _link;
    Collecting* _collecting = nullptr;
    bool _activated = false;
    bool _shown = false;
    bool _bonus = false;
    bool _showProgressNotice = false;
    bool _clicked = false;
    bool _bonusLevelRewardViewed = false;
    bool _simpleLevelRewardViewed = false;
    bool _leaveVideoRequested = false;
    bool _completed = false;
    int _place = 0, _prize = 0, _bonusPrize = 0;
};

}  // namespace skylane
