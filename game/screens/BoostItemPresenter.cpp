/*
 * Feeds one upgrade card from a reactive price and fill. Initialize writes the starting numbers
 * through the forced path, then Subscribe routes later changes through SetPrice and
 * SetBoosterValue, which touch a counter only when its whole number differs. OnDestroy undoes both
 * the click listener and the subscriptions, since their callbacks capture this.
 */
#include "game/screens/BoostItemPresenter.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/TextCounter.h"

namespace skylane {
using namespace engine;

int BoostItemPresenter::FillPercent(float fill) { return (int)std::floor(fill * 100.f); }

void BoostItemPresenter::Initialize(const std::string& title, int price, float fill, BoostItemType type) {
    _button = gameObject()->GetComponent<Button>();
    // A repeated Initialize keeps the first listener, so one press never raises the event twice.
    if (_button && _listener < 0)
        _listener = _button->onClick.AddListener([this] {
            ScreenKit::PlaySound(ScreenKit::ClickSound);
            BoosterItemClicked();
        });
    if (boosterTitle) boosterTitle->text = title;
    _boostType = type;
    SetPriceWithMode(price, true);
    _boosterValue = fill;
    if (boosterValueText) boosterValueText->SetCountForce(FillPercent(fill));
}

void BoostItemPresenter::Subscribe(rx::ReactiveProperty<int>& price, rx::ReactiveProperty<float>& fill) {
    _disposable.Add(price.Subscribe([this](const int& p) { SetPrice(p); }));
    _disposable.Add(fill.Subscribe([this](const float& f) { SetBoosterValue(f); }));
}

void BoostItemPresenter::SetPriceWithMode(int price, bool force) {
    _price = price;
    if (priceText) {
        if (force)
            priceText->SetCountForce(price);
        else if (price != priceText->Count())
            priceText->SetCount(price);
    }
    // Exactly one tag is active: 250 shows coins, while 0 or less shows the ads group.
    if (currencyAdsGroup) currencyAdsGroup->SetActive(price <= 0);
    if (currencyCoinsGroup) currencyCoinsGroup->SetActive(price > 0);
}

void BoostItemPresenter::SetBoosterValue(float fill) {
    _boosterValue = fill;
    int percent = FillPercent(fill);
    // 0.371 and 0.378 both floor to 37, so such a step stores the new fill without restarting the
    // counter.
    if (boosterValueText && percent != boosterValueText->Count()) boosterValueText->SetCount(percent);
}

void BoostItemPresenter::BoosterItemClicked() { OnBoosterItemClicked.OnNext(this); }

void BoostItemPresenter::OnDestroy() {
    if (Button* b = _button.get(); b && _listener >= 0) b->onClick.RemoveListener(_listener);
    _listener = -1;
    _disposable.Clear();
}

}  // namespace skylane
