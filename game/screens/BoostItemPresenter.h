#pragma once
// One boost upgrade card of the menu: title, fill in percent, and the price (a coin tag, or a video
// tag when the price is 0). Clicking raises OnBoosterItemClicked; the menu decides.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "game/progression/BoostItemType.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace skylane {

class TextCounter;

class BoostItemPresenter : public engine::Component {
public:
    static inline engine::rx::Subject<BoostItemPresenter*> OnBoosterItemClicked;

    engine::Text* boosterTitle = nullptr;
    TextCounter* boosterValueText = nullptr;
    engine::GameObject* currencyCoinsGroup = nullptr;
    engine::GameObject* currencyAdsGroup = nullptr;
    TextCounter* priceText = nullptr;
    engine::Transform* ringsPosition = nullptr;

    bool WantsUpdates() const override { return false; }
    void Initialize(const std::string& title, int price, float fill, BoostItemType type);
    void Subscribe(engine::rx::ReactiveProperty<int>& price, engine::rx::ReactiveProperty<float>& fill);
    void SetPriceWithMode(int price, bool force);
    void SetPrice(int price) { SetPriceWithMode(price, false); }
    void SetBoosterValue(float fill);
    void BoosterItemClicked();
    int GetPrice() const { return _price; }
    BoostItemType GetBoosterType() const { return _boostType; }
    float BoosterValue() const { return _boosterValue; }
    engine::Transform* GetRingsPosition() const { return ringsPosition; }
    // Fill in whole percent: floor(fill x 100) in single precision.
    static int FillPercent(float fill);
    void OnDestroy() override;

private:
    int _price = 0;
    float _boosterValue = 0.f;
    BoostItemType _boostType = BoostItemType::Speed;
    engine::Weak<engine::Button> _button;
    int _listener = -1;
    engine::rx::CompositeDisposable _disposable;
};

}  // namespace skylane
