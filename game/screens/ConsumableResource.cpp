/*
 * Shows one stock and opens the popup for it. Subscribe feeds changes of the stock into SetAmount,
 * which updates the number and the alert marks. Clicks on the widget or its alert both lead to
 * OnClick, which passes this widget on as the offer. Click listeners last while the component is
 * enabled, the stock subscription until it is destroyed.
 */
#include "game/screens/ConsumableResource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/screens/ConsumablePopup.h"
#include "game/screens/ScreenKit.h"

namespace skylane {
using namespace engine;

void ConsumableResource::OnEnable() {
    // Remembers which buttons were hooked, so OnDisable removes the listeners from those even if
    // `alertButton` is reassigned or a button is destroyed first.
    _own = GetComponent<Button>();
    _alert = alertButton;
    if (Button* own = _own.get()) _clickListener = own->onClick.AddListener([this] { OnClick(); });
    if (Button* alert = _alert.get()) _alertListener = alert->onClick.AddListener([this] { OnClick(); });
    Log::Debug("物体名称：{}", gameObject()->name);
}

void ConsumableResource::OnDisable() {
    if (Button* own = _own.get()) own->onClick.RemoveListener(_clickListener);
    if (Button* alert = _alert.get()) alert->onClick.RemoveListener(_alertListener);
    _clickListener = _alertListener = 0;
}

void ConsumableResource::SetAmount(int n) {
    _amount = n;
    ScreenKit::SetCount(amountText, _shown, n, false);
    if (alertImage) alertImage->gameObject()->SetActive(n <= 0);
    // The alert button may sit on this very object; switching that off would hide the whole widget
    // whenever stock is left.
    if (alertButton && alertButton->gameObject() != gameObject()) alertButton->gameObject()->SetActive(n <= 0);
}

void ConsumableResource::Subscribe(engine::rx::ReactiveProperty<int>& stock) {
    // The callback captures this component, so the subscription is kept for OnDestroy to clear.
    _disposable.Add(stock.Subscribe([this](const int& n) { SetAmount(n); }));
}

void ConsumableResource::OnClick() {
    if (_popup) _popup->Show(_playerController, this);
}

}  // namespace skylane
