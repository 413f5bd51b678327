#include "game/screens/ConsumableResource.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/screens/ScreenKit.h"

namespace skylane {

void ConsumableResource::SetAmount(int n) {
    _amount = n;
    ScreenKit::SetCount(amountText, _shown, n, false);
    if (alertImage) alertImage->gameObject()->SetActive(n <= 0);
}

void ConsumableResource::Subscribe(engine::rx::ReactiveProperty<int>& stock) {
    _disposable.Add(stock.Subscribe([this](const int& n) { SetAmount(n); }));
}

}  // namespace skylane
