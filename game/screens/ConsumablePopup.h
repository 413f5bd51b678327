#pragma once
// The fuel and repair popup: opened from a stock widget (or by the start rule when a stock is out),
// it sells one unit for coins or five for a rewarded video. The amount shown is "+1" for the first
// three openings and "+5" from the fourth on, counted across runs; the watch-a-video toggle switches
// it. A purchase checks the coins the player has at the moment of the tap.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "game/screens/ScreenLink.h"
#include "game/services/IClientEventListener.h"
#include "game/shop/ShopTypes.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace skylane {

class PlayerController;
class ConsumableResource;
class ToogleHelper;

class ConsumablePopup : public engine::Component, public IClientEventListener {
public:
    engine::Image* consumableIcon = nullptr;
    engine::Image* currencyIcon = nullptr;
    engine::Text* consumableAmount = nullptr;
    engine::Text* consumablePrice = nullptr;
    engine::Text* freeText = nullptr;
    engine::UiIcon coinsSprite = engine::UiIcon::Coin;
    engine::UiIcon gemsSprite = engine::UiIcon::Diamond;
    ToogleHelper* toggle = nullptr;   // the watch-a-video toggle on the popup
    ScreenAds* advertising = nullptr;

    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

    void Show(PlayerController* player, ConsumableResource* widget);
    void DetectPrices(ConsumableResource* widget);
    void ShowAmountTxt();
    void OnBuyClick();
    void OnVideoClick();
    void OnCloseClick();
    // The toggle's choice: "+5" for SelectVideo, "+1" for SelectNoVideo (the amount granted does not change).
    void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) override;

    ResourceType Type() const { return _resourceType; }
    int Amount() const { return _amount; }
    int Price() const { return _price; }
    int PlayerMoneyWhenOpened() const { return _playerMoney; }
    static constexpr const char* LowCurrency = "金币不足！";

private:
    void SuccessBuy();
    ResourceType _resourceType = ResourceType::Fuel;
    int _amount = 1;
    int _price = 0;
    PlayerController* _playerController = nullptr;
    ResourceType _moneyType = ResourceType::Coin;
    int _playerMoney = 0;
};

}  // namespace skylane
