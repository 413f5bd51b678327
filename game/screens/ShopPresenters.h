#pragma once
// The shop's cells and their grids. A cell shows one catalogue item (or is an empty filler that
// completes the last row of its grid): its icon or live render, its price with the currency mark,
// and one of four state visuals. A first tap selects the cell, a tap on the selected cell applies it;
// both are reported through the events shared by all cells, and the screen decides.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/rx/Subject.h"
#include "game/shop/ShopTypes.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class Text;
class Texture;
class Transform;
struct Sprite;
}  // namespace engine

namespace skylane {

class ShopItemStatePresenter : public engine::Component {
public:
    std::vector<engine::GameObject*> showOnSelect;
    bool WantsUpdates() const override { return false; }
    void Selected(bool selected);
    bool IsSelected() const { return _selected; }

private:
    bool _selected = false;
};

class ShopItemPresenter : public engine::Component {
public:
    static constexpr const char* EmptyId = "empty";
    static constexpr const char* FreeLabel = "免费";
    static inline engine::rx::Subject<ShopItemPresenter*> OnEventShopItemSelected;
    static inline engine::rx::Subject<ShopItemPresenter*> OnEventShopItemApply;

    engine::Button* button = nullptr;
    ShopItemStatePresenter* stateSelected = nullptr;
    ShopItemStatePresenter* stateEmpty = nullptr;
    ShopItemStatePresenter* stateUsed = nullptr;
    ShopItemStatePresenter* stateAvailable = nullptr;
    ShopItemStatePresenter* stateUnavailable = nullptr;
    std::vector<engine::RawImage*> realtimeIcons;
    std::vector<engine::Image*> icons;
    std::vector<engine::GameObject*> coinImages, diamondImages, adsImages;
    std::vector<engine::Text*> prices;

    bool WantsUpdates() const override { return false; }
    void Start() override;
    void OnDestroy() override;

    void Initialize(const std::string& id, ResourceType type, ShopItemState state);
    void SetState(ShopItemState state);
    void SetSelected(bool activate);
    void SetPrice(int price, ShopItemCurrency currency);
    void SetTexture(std::shared_ptr<engine::Texture> texture);
    void SetSprite(std::shared_ptr<engine::Sprite> sprite);
    static std::string FormatNumber(int num);
    // What a tap does: nothing on a filler, apply when selected, select otherwise.
    void OnTap();

    const std::string& GetId() const { return _id; }
    ResourceType GetResourceType() const { return _resourceType; }
    int GetPrice() const { return _price; }
    ShopItemCurrency GetCurrency() const { return _currency; }
    ShopItemState GetState() const { return _currentState; }
    bool IsSelected() const { return _selected; }

private:
    void WireButton();
    std::vector<std::pair<ShopItemState, ShopItemStatePresenter*>> _states;  // Empty, Used, Available, Unavailable
    std::string _id = EmptyId;
    ResourceType _resourceType = ResourceType::Skin;
    bool _selected = false;
    int _price = 0;
    ShopItemState _currentState = ShopItemState::Empty;
    ShopItemCurrency _currency = ShopItemCurrency::Coins;
    int _listener = -1;
};

// One section's grid: the cells are made under the layout container.
class CollectionPresenter : public engine::Component {
public:
    engine::Transform* layoutContainer = nullptr;
    int sectionId = 0;
    ResourceType resourceType = ResourceType::Skin;
    bool WantsUpdates() const override { return false; }
    engine::Transform* GetLayout() const { return layoutContainer; }
    int GetSectionId() const { return sectionId; }
    ResourceType GetResourceType() const { return resourceType; }
};

}  // namespace skylane
