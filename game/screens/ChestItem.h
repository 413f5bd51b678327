#pragma once
// One of the nine chests of the chest game: a button on the canvas with a 3D chest standing over it
// on the model stage. It pops in (scale 0 to 60 in 0.2 s, ease-out-back, after 0.3 s), rocks once,
// and a tap on a closed chest raises OnChestItemClicked. Opening tilts the chest, throws its lid open
// and shrinks it away to show the prize (an amount, or an item's icon).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Subject.h"
#include "engine/ui/Graphic.h"
#include "game/shop/ShopTypes.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace skylane {

class ChestItem : public engine::Component {
public:
    static constexpr float ShownScale = 60.f;
    static inline engine::rx::Subject<ChestItem*> OnChestItemClicked;

    engine::Transform* chest = nullptr;
    engine::Transform* cap = nullptr;
    engine::Text* resourceCost = nullptr;
    engine::Image* resourceIcon = nullptr;
    engine::GameObject* prize = nullptr;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void OnItemClick();
    void ShowItem(float delay);
    void ShakeItem(float delay);
    void OpenItem();
    void SetResourceImage(engine::UiIcon icon, engine::Color color);
    void SetResourceType(ResourceType type) { _resourceType = type; }
    void SetResourcePrize(int n);
    int ResourcePrize() const { return _resourcePrize; }
    skylane::ResourceType ResourceType() const { return _resourceType; }
    bool IsOpened() const { return _opened; }
    bool IsShaking() const { return _isShaked; }

private:
    bool _opened = false;
    int _resourcePrize = 0;
    skylane::ResourceType _resourceType = skylane::ResourceType::Coin;
    bool _isShaked = false;
    engine::Weak<engine::GameObject> _chestGo, _capGo;  // the models may go first at teardown
};

}  // namespace skylane
