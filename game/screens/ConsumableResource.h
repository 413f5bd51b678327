#pragma once
// A stock of fuel or repair on the menu: its amount, with an alert mark when it has run out.
// Tapping it (or its alert) opens the consumables popup for this resource.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/ui/Graphic.h"
#include "game/shop/ShopTypes.h"

namespace engine {
class Text;
class Image;
class Button;
}  // namespace engine

namespace skylane {

class PlayerController;
class ConsumablePopup;

class ConsumableResource : public engine::Component {
public:
    engine::Text* amountText = nullptr;
    skylane::ResourceType resourceType = skylane::ResourceType::Fuel;
    engine::Image* alertImage = nullptr;
    int price = 100;        // coins per purchase
    int priceCount = 1;     // units per coin purchase, shown until the popup's own rule replaces it
    int priceGems = 0, priceCountGems = 0;
    engine::Button* alertButton = nullptr;
    engine::UiIcon resourceSpriteIcon = engine::UiIcon::Fuel;
    engine::Color resourceSpriteColor{1.f, 1.f, 1.f, 1.f};  // the icon's tint, as a sprite has its colours
    ConsumablePopup* _popup = nullptr;

    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void Initialize(PlayerController* player) { _playerController = player; }
    void SetAmount(int n);
    // SetAmount with the current stock and on every change.
    void Subscribe(engine::rx::ReactiveProperty<int>& stock);
    void OnClick();
    int Amount() const { return _amount; }
    skylane::ResourceType ResourceType() const { return resourceType; }
    engine::UiIcon ResourceSprite() const { return resourceSpriteIcon; }
    int PriceCoins() const { return price; }
    int PriceGems() const { return priceGems; }
    int CountForCoins() const { return priceCount; }
    int CountForGems() const { return priceCountGems; }
    void OnDestroy() override { _disposable.Clear(); }

private:
    int _amount = 0;
    int _shown = 0;
    PlayerController* _playerController = nullptr;
    engine::rx::CompositeDisposable _disposable;
    engine::Weak<engine::Button> _own, _alert;  // the buttons listened to while enabled
    int _clickListener = 0, _alertListener = 0;
};

}  // namespace skylane
