#pragma once
// A stock of fuel or repair on the menu: its amount, with an alert mark when it has run out.
#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "game/shop/ShopTypes.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace skylane {

class PlayerController;

class ConsumableResource : public engine::Component {
public:
    engine::Text* amountText = nullptr;
    skylane::ResourceType resourceType = skylane::ResourceType::Fuel;
    engine::Image* alertImage = nullptr;

    bool WantsUpdates() const override { return false; }
    void Initialize(PlayerController* player) { _playerController = player; }
    void SetAmount(int n);
    // SetAmount with the current stock and on every change.
    void Subscribe(engine::rx::ReactiveProperty<int>& stock);
    int Amount() const { return _amount; }
    skylane::ResourceType ResourceType() const { return resourceType; }
    void OnDestroy() override { _disposable.Clear(); }

private:
    int _amount = 0;
    int _shown = 0;
    PlayerController* _playerController = nullptr;
    engine::rx::CompositeDisposable _disposable;
};

}  // namespace skylane
