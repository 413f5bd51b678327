#pragma once
// The start menu over the race scene: the level caption (or the bonus-level sign) with the marks of
// the current cycle, the three boost upgrades, the fuel and repair stocks, the shop and settings
// buttons, the refill countdown and the hold-to-play bar. Its groups slide in when the pre-race
// state begins and out when the race starts; 3 s later the menu destroys itself.
// Holding a finger on the screen (not on a button) for HoldToPlaySeconds calls StartGame, which
// starts the race only with fuel and repair left and otherwise offers more.
// An upgrade costs its price in coins, or a rewarded video when the price is 0.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/rx/Disposable.h"
#include "game/screens/ScreenLink.h"
#include "game/screens/UIAnimation.h"
#include "game/services/IClientEventListener.h"

namespace engine {
struct Finger;
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace skylane {

class BoostItemPresenter;
class ConsumableResource;

class MenuScreen : public engine::Component, public IClientEventListener {
public:
    static constexpr float HoldToPlaySeconds = 0.25f;
    static constexpr float DestroyAfterHide = 3.f;

    engine::Template popupTemplate;
    engine::Template ringsTemplate;
    UIAnimation boosters, level, storeButton, holdToPlayGroup, bonusLevelGroup, tumblefortAds, resourcesGroup,
        missionsGroup;
    engine::GameObject* tutorialHand = nullptr;
    engine::Color activeSubLevelColor{1.f, 0.773f, 0.192f, 1.f};
    engine::Color subLevelColor{1.f, 1.f, 1.f, 0.3f};
    engine::Text* levelText = nullptr;
    std::vector<engine::Image*> subLevels;
    BoostItemPresenter* speedBoost = nullptr;
    BoostItemPresenter* coinBonusBoost = nullptr;
    BoostItemPresenter* accelerationBoost = nullptr;
    ConsumableResource* fuelConsumable = nullptr;
    ConsumableResource* repairConsumable = nullptr;
    engine::Text* Txt_timer = nullptr;
    engine::Button* _btnSetting = nullptr;
    engine::Button* shopButton = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    void Initialize(const ScreenLink& link);
    void ShowMenu();
    void HideMenu();
    void StartGame();
    void GoToShop();
    void OnClickBtnSetting();
    // RewardTimer: the refill countdown ("mm:ss") in the first argument.
    void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) override;
    void CreateRings(engine::Transform* at);
    void CreatePopupText(const std::string& text, engine::Transform* at, engine::Vector3 offset);
    void OnBoostClicked(BoostItemPresenter* presenter);
    bool IsShown() const { return _shown; }

private:
    void UpgradeBoost(BoostItemPresenter* presenter);
    void OnSuccessBoostUpgrade(BoostItemPresenter* presenter);
    void Refuse(const std::string& toast);
    void OnFinger(const engine::Finger& finger);
    ScreenLink _link;
    bool _shown = false;
    bool _enabledWithoutAds = false;  // enabled before Initialize handed it the advertising service
    bool _holding = false;
    bool _holdUsed = false;
    int _holdFinger = -1;
    float _heldSeconds = 0.f;
    float _pulse = 0.f;
    engine::rx::Disposable _fingers;
    engine::rx::Disposable _boostClicks;
};

}  // namespace skylane
