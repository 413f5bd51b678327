#pragma once
// The shop screen: one tab per kind of item, each with its sections as grids of four columns, the
// coin and diamond counters, the preview rider in the middle and the three boost percentages.
// A first tap on a cell selects it and previews the item on the rider; a tap on the selected cell
// applies it: buys an item not owned (coins, diamonds or a rewarded video), equips an owned one, or,
// on the equipped one, returns to the race. The profile is saved after every purchase and equip.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/rx/Disposable.h"
#include "game/progression/PlayerStorage.h"
#include "game/shop/ShopTypes.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
struct Sprite;
}  // namespace engine

namespace skylane {

class CollectionPresenter;
class RacerSkinner;
class RealtimeCharacterItemRenderer;
class ScreenAds;
class ShopCollection;
class ShopItemPresenter;
class TextCounter;

struct Tab {
    ResourceType resourceType = ResourceType::Skin;
    engine::Button* tabButton = nullptr;
    engine::GameObject* tabContainer = nullptr;
    float rotationY = 0.f;
    std::vector<CollectionPresenter*> collections;

    void Activate();
    void Deactivate();
    bool operator==(const Tab&) const = default;
};

// Leaves the shop for the race.
class Shop : public engine::Component {
public:
    static constexpr const char* GameplayScene = "Gameplay";
    ScreenAds* ads = nullptr;  // none: the service of the platform, if any
    void Start() override;
    void ReturnToGameplay();
};

class ShopTabs : public engine::Component {
public:
    static constexpr int ColumnsInTab = 4;
    static constexpr const char* PopupNeedCoins = "金币不足！";
    static constexpr const char* PopupNeedGems = "宝石不足！";
    static constexpr const char* TryAgainLater = "稍后再试！";
    static constexpr float BoostFadeSeconds = 0.5f;
    static constexpr float ModelTurnSeconds = 0.4f;
    // The floating text starts this far (reference pixels) above the cell.
    static constexpr float PopupRise = 40.f;

    engine::Text* speedBoostText = nullptr;
    engine::Text* coinBonusBoostText = nullptr;
    engine::Text* accelerationBoostText = nullptr;
    engine::Color boostEqualColor{1.f, 1.f, 1.f, 1.f};
    engine::Color boostGreaterColor{0.298f, 0.878f, 0.478f, 1.f};
    engine::Color boostLessColor{1.f, 0.302f, 0.251f, 1.f};
    RealtimeCharacterItemRenderer* characterRenderer = nullptr;
    TextCounter* coinsCounter = nullptr;
    TextCounter* gemsCounter = nullptr;
    Shop* shop = nullptr;
    engine::Template textNotEnoughMoneyTemplate;
    std::vector<Tab> tabs;
    RacerSkinner* model = nullptr;
    engine::Template itemTemplate;  // the root carries a ShopItemPresenter
    const ShopCollection* shopCollection = nullptr;
    engine::Template circleParticlesTemplate;
    // The still icon of an item (none: the cell shows no picture).
    std::function<std::shared_ptr<engine::Sprite>(const ShopItem& item)> iconFor;
    ScreenAds* ads = nullptr;  // none: the service of the platform, if any
    // The tab clicked once the shop is open, after the first one.
    int openTab = 0;

    // A profile other than the process-wide one (tests, tools).
    void UseStorage(const PlayerStorage& storage) { _playerStorage = storage; }

    void Start() override;
    void OnDestroy() override;

    void UpdateCurrencies(bool force);
    std::function<void()> OnClick(const Tab& tab);
    void ClearItems();
    void CreateItems(const Tab& tab);
    ShopItemState GetItemState(const ShopItem& item) const;
    void OnSelectedItem(ShopItemPresenter* item);
    void OnAppliedItem(ShopItemPresenter* item);
    void OnErrorPurchaseReward(ShopItemPresenter* item);
    void OnSuccessPurchasedReward(ShopItemPresenter* item);
    void CreatePopupText(const std::string& text, engine::Transform* rt, engine::Vector3 offset);
    void CreatePopupCircles(engine::Transform* parent);
    void ShopItemSelect(ShopItemPresenter* item);
    void ShopItemPurchased(ShopItemPresenter* item);
    void ShopItemUse(ShopItemPresenter* item);
    void UpdateBoosts(const std::string& skin, const std::string& jetpack, const std::string& winAnimation);

    // The shown percentage of a stored boost level with the catalogue's raw boost on top, for the
    // speed, coin bonus and acceleration lines.
    static int SpeedPercent(float level, float boost);
    static int CoinPercent(float level, float boost);
    static int AccelerationPercent(float level, float boost);

    const std::vector<ShopItemPresenter*>& Items() const { return _items; }
    ShopItemPresenter* Find(const std::string& id, ResourceType type) const;
    const PlayerStorage& Storage() const { return _playerStorage; }

private:
    ScreenAds* Ads() const;
    void SetBoost(engine::Text* label, int current, int previewed);
    std::vector<ShopItemPresenter*> _items;
    std::vector<engine::Weak<ShopItemPresenter>> _cells;  // the same cells, for destruction
    PlayerStorage _playerStorage;
    std::vector<engine::Weak<engine::Button>> _tabButtons;  // may go first when the scene unloads
    engine::rx::Disposable _selected, _applied;
};

}  // namespace skylane
