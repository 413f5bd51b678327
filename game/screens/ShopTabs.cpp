/*
 * Fills the shop's tabs with cells from the catalogue and carries out what the player does with
 * them. Start connects the tab buttons, creates the cells, opens a tab and then listens to two
 * events from the cells. A selection is a mere preview: it changes the model and the boost labels
 * and stores nothing. An apply event leaves the shop, equips or buys, depending on the cell's
 * state, and writes the outcome to the player storage. Cell states and storage are updated side by
 * side, so both must change together.
 */
#include "game/screens/ShopTabs.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderTexture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/character/AppearanceIds.h"
#include "game/character/JetpackEquipment.h"
#include "game/character/RacerSkinner.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenLink.h"
#include "game/screens/TextCounter.h"
#include "game/shop/RealtimeCharacterItemRenderer.h"
#include "game/shop/ShopCollection.h"
#include "game/screens/ShopPresenters.h"

namespace skylane {
using namespace engine;

void Tab::Activate() {
    // The open tab's button stops taking clicks, and its TabFace reads this same flag to choose
    // the colour.
    if (tabButton) tabButton->interactable = false;
    if (tabContainer) tabContainer->SetActive(true);
}

void Tab::Deactivate() {
    if (tabButton) tabButton->interactable = true;
    if (tabContainer) tabContainer->SetActive(false);
}

void Shop::Start() {
    // An explicitly set service wins over the current one; with neither, the shop opens without
    // ads.
    ScreenAds* a = ads ? ads : ScreenAds::Current();
    if (!a) return;
    a->ShowBanner("0");
    a->ShowInters();
}

void Shop::ReturnToGameplay() { SceneManager::LoadScene(GameplayScene); }

ScreenAds* ShopTabs::Ads() const { return ads ? ads : ScreenAds::Current(); }

// The order matters: the click handlers must be attached before a tab can be opened by invoking
// its button, and the cells must exist before the handler deselects them and shows the live
// dances.
void ShopTabs::Start() {
    _tabButtons.clear();
    for (const Tab& tab : tabs) {
        if (!tab.tabButton) continue;
        // The handler receives its own copy of the tab, so later changes to the entry in tabs do
        // not reach it.
        tab.tabButton->onClick.AddListener(OnClick(tab));
        _tabButtons.emplace_back(tab.tabButton);
    }
    ClearItems();
    for (const Tab& tab : tabs) CreateItems(tab);
    // Opening the first tab hides the contents of the others. A valid openTab is then opened in
    // the same way; 0, a negative number or an index past the end leaves the first tab open.
    if (!tabs.empty() && tabs.front().tabButton) tabs.front().tabButton->onClick.Invoke();
    if (openTab > 0 && openTab < (int)tabs.size() && tabs[(size_t)openTab].tabButton)
        tabs[(size_t)openTab].tabButton->onClick.Invoke();
    UpdateCurrencies(true);
    _selected = ShopItemPresenter::OnEventShopItemSelected.Subscribe([this](ShopItemPresenter* const& c) { OnSelectedItem(c); });
    _applied = ShopItemPresenter::OnEventShopItemApply.Subscribe([this](ShopItemPresenter* const& c) { OnAppliedItem(c); });
}

// The cell events are static and the handlers capture this, so the subscriptions have to end here
// or they would call into a destroyed object. The same goes for the button listeners.
void ShopTabs::OnDestroy() {
    if (_selected) _selected->Dispose();
    if (_applied) _applied->Dispose();
    _selected.reset();
    _applied.reset();
    ClearItems();
    // The buttons may be destroyed before this component, which is why they are held weakly and
    // checked.
    for (const Weak<Button>& b : _tabButtons)
        if (b) b->onClick.RemoveAllListeners();
    _tabButtons.clear();
}

void ShopTabs::UpdateCurrencies(bool force) {
    const int coins = _playerStorage.GetCoins(), gems = _playerStorage.GetDiamonds();
    for (auto [counter, value] : {std::pair{coinsCounter, coins}, std::pair{gemsCounter, gems}}) {
        if (!counter) continue;
        if (force)
            counter->SetCountForce(value);
        else
            counter->SetCount(value);
    }
}

// Returns the handler for one tab button. It closes the other tabs, takes back any preview and
// sets the model up for this kind of item.
std::function<void()> ShopTabs::OnClick(const Tab& tab) {
    return [this, tab] {
        for (Tab& other : tabs)
            if (!(other == tab)) other.Deactivate();
        for (ShopItemPresenter* item : _items) item->SetSelected(false);
        Tab(tab).Activate();
        ScreenKit::PlaySound(GameSound::UIShopTabClick);
        const std::string skin = _playerStorage.GetSkin(), jetpack = _playerStorage.GetJetpack(),
                          win = _playerStorage.GetWinnerAnimation();
        if (model) {
            // Puts the equipped items back on the model, undoing what was tried on in the previous
            // tab. A stored name that does not parse leaves the model's current part as it is.
            if (auto s = ParseSkinName(skin)) model->ChangeSkin(*s);
            if (auto j = ParseJetpackType(jetpack)) model->ChangeJetpack(*j);
            model->ChangeToDefaultAnimation();
        }
        // The ids passed are the equipped ones, so both percentages come out the same and the
        // labels fade to the equal colour.
        UpdateBoosts(skin, jetpack, win);
        JetpackEquipment* flames = model ? model->GetJetpackEquipment() : nullptr;
        if (tab.resourceType == ResourceType::WinnerAnimation) {
            if (characterRenderer && shopCollection) {
                // The live dance renders are switched on just for their own tab and wear the
                // equipped skin; the other tabs hide them all.
                for (const ShopItem& item : shopCollection->winnerAnimations) characterRenderer->SetVisibility(item.id, true);
                characterRenderer->SetSkin(skin);
            }
            if (flames) flames->Stop();
        } else {
            if (characterRenderer) characterRenderer->HideAll();
            if (flames) flames->Play();
        }
        if (model) Tweens::Rotate(model->transform(), Vector3(0.f, tab.rotationY, 0.f), ModelTurnSeconds);
    };
}

// The same cells are kept in two lists: _items for use while they live, and the weak _cells for
// clearing up, since the scene may already have destroyed them. Both are emptied together so that
// no stale pointer remains.
void ShopTabs::ClearItems() {
    for (const Weak<ShopItemPresenter>& item : _cells)
        if (item) Destroy(item->gameObject());
    _cells.clear();
    _items.clear();
}

void ShopTabs::CreateItems(const Tab& tab) {
    if (!shopCollection || !itemTemplate) return;
    auto make = [this](Transform* parent) -> ShopItemPresenter* {
        GameObject* go = Instantiate(itemTemplate, parent);
        ShopItemPresenter* cell = go->GetComponent<ShopItemPresenter>();
        // A template without a presenter is unusable for every cell, so the object is removed and
        // CreateItems gives up on the whole tab.
        if (!cell) {
            Log::Error("Shop: the cell template has no ShopItemPresenter");
            Destroy(go);
        }
        return cell;
    };
    for (CollectionPresenter* section : tab.collections) {
        if (!section) continue;
        const std::vector<ShopItem> items = shopCollection->GetSection(section->GetSectionId(), section->GetResourceType());
        for (const ShopItem& item : items) {
            ShopItemPresenter* cell = make(section->GetLayout());
            if (!cell) return;
            cell->Initialize(item.id, item.type, GetItemState(item));
            cell->SetPrice(item.Price(), item.Currency());
            // Dances get a live render of a character in the equipped skin and jetpack; other
            // items, and dances when there is no renderer, get a still icon.
            if (item.type == ResourceType::WinnerAnimation && characterRenderer)
                cell->SetTexture(characterRenderer->Create(item.id, _playerStorage.GetSkin(), item.id,
                                                           _playerStorage.GetJetpack(), false));
            else
                cell->SetSprite(iconFor ? iconFor(item) : nullptr);
            _items.push_back(cell);
            _cells.emplace_back(cell);
        }
        const int n = (int)items.size();
        // Completes the last row with empty cells. With four columns, for example, 5 items give (5
        // + 3) / 4 * 4 - 5 = 3 fillers, while 8 items or none give 0.
        const int fillers = (n + ColumnsInTab - 1) / ColumnsInTab * ColumnsInTab - n;
        for (int i = 0; i < fillers; ++i) {
            ShopItemPresenter* cell = make(section->GetLayout());
            if (!cell) return;
            cell->Initialize(ShopItemPresenter::EmptyId, section->GetResourceType(), ShopItemState::Empty);
            _items.push_back(cell);
            _cells.emplace_back(cell);
        }
    }
}

// Derives the state from storage. The equipped id is compared first, so an equipped item counts as
// Used whether or not it is in the owned list. Kinds the shop does not sell throw.
ShopItemState ShopTabs::GetItemState(const ShopItem& item) const {
    std::string equipped;
    std::vector<std::string> owned;
    switch (item.type) {
        case ResourceType::Skin:
            equipped = _playerStorage.GetSkin();
            owned = _playerStorage.GetAvailableSkins();
            break;
        case ResourceType::Jetpack:
            equipped = _playerStorage.GetJetpack();
            owned = _playerStorage.GetAvailableJetpacks();
            break;
        case ResourceType::WinnerAnimation:
            equipped = _playerStorage.GetWinnerAnimation();
            owned = _playerStorage.GetAvailableWinnerAnimations();
            break;
        default:
            throw std::invalid_argument(fmt::format("GetItemState: {} is not a shop item kind", ToString(item.type)));
    }
    if (item.id == equipped) return ShopItemState::Used;
    for (const std::string& id : owned)
        if (id == item.id) return ShopItemState::Available;
    return ShopItemState::Unavailable;
}

void ShopTabs::OnSelectedItem(ShopItemPresenter* item) {
    ScreenKit::PlaySound(GameSound::UIShopItemClick);
    ShopItemSelect(item);
}

// Shows the item without storing it. The three ids start as the equipped ones and the selected id
// replaces the one of its kind, so the boosts are those the player would have after equipping it.
void ShopTabs::ShopItemSelect(ShopItemPresenter* item) {
    for (ShopItemPresenter* other : _items) other->SetSelected(false);
    item->SetSelected(true);
    std::string skin = _playerStorage.GetSkin(), jetpack = _playerStorage.GetJetpack(),
                win = _playerStorage.GetWinnerAnimation();
    const std::string& id = item->GetId();
    switch (item->GetResourceType()) {
        case ResourceType::WinnerAnimation:
            if (model) {
                // Back to the default animation first, so an id that does not parse ends there and
                // not in the dance shown before.
                model->ChangeToDefaultAnimation();
                if (auto w = ParseWin(id)) model->ChangeToWinAnimation(*w, false);
                else Log::Warning("Shop: {} is not a winner animation", id);
            }
            win = id;
            break;
        case ResourceType::Jetpack:
            if (model) {
                if (auto j = ParseJetpackType(id)) model->ChangeJetpack(*j);
                else Log::Warning("Shop: {} is not a jetpack", id);
            }
            jetpack = id;
            break;
        case ResourceType::Skin:
            if (model) {
                if (auto s = ParseSkinName(id)) model->ChangeSkin(*s);
                else Log::Warning("Shop: {} is not a skin", id);
            }
            skin = id;
            break;
        default: return;
    }
    UpdateBoosts(skin, jetpack, win);
}

// Used leaves the shop, Available equips, Unavailable goes on to the purchase below, and Empty
// does nothing.
void ShopTabs::OnAppliedItem(ShopItemPresenter* item) {
    switch (item->GetState()) {
        case ShopItemState::Used:
            if (shop) shop->ReturnToGameplay();
            return;
        case ShopItemState::Available:
            ScreenKit::PlaySound(GameSound::UIShopItemUse);
            ShopItemUse(item);
            _playerStorage.Save();
            return;
        case ShopItemState::Unavailable: break;
        case ShopItemState::Empty: return;
    }
    if (item->GetCurrency() == ShopItemCurrency::Ads) {
        ScreenAds* a = Ads();
        if (!a) return;  // no video service: nothing happens, the cell stays as it is
        // The video may report after another cell was selected, or after the shop is gone.
        Weak<ShopTabs> self(this);
        Weak<ShopItemPresenter> cell(item);
        // Ownership is granted in the callback, not here. Code "1" counts as a watched video; any
        // other code shows the retry text and leaves the item locked.
        a->ShowReward([self, cell](const std::string& code) {
            ShopTabs* s = self.get();
            ShopItemPresenter* c = cell.get();
            if (!s || !c) return;
            if (code == "1")
                s->OnSuccessPurchasedReward(c);
            else
                s->OnErrorPurchaseReward(c);
        });
        return;
    }
    const bool coins = item->GetCurrency() == ShopItemCurrency::Coins;
    const int money = coins ? _playerStorage.GetCoins() : _playerStorage.GetDiamonds();
    // The exact amount is enough: 500 coins buy an item at 500 and leave 0, while 499 are refused
    // before anything has changed.
    if (money - item->GetPrice() < 0) {
        CreatePopupText(coins ? PopupNeedCoins : PopupNeedGems, item->transform(), Vector3(0.f, PopupRise, 0.f));
        ScreenKit::PlaySound(GameSound::UIShopItemLocked);
        return;
    }
    if (coins)
        _playerStorage.SetCoins(money - item->GetPrice());
    else
        _playerStorage.SetDiamonds(money - item->GetPrice());
    ScreenKit::PlaySound(GameSound::UIShopItemPurchased);
    CreatePopupCircles(item->transform());
    // Payment, ownership and equipping are all entered before the one Save, so they are stored
    // together.
    ShopItemPurchased(item);
    ShopItemUse(item);
    _playerStorage.Save();
    UpdateCurrencies(false);
}

// Same ending as a purchase with money, but no balance changed, so the counters are not refreshed.
void ShopTabs::OnSuccessPurchasedReward(ShopItemPresenter* item) {
    ScreenKit::PlaySound(GameSound::UIShopItemPurchased);
    CreatePopupCircles(item->transform());
    ShopItemPurchased(item);
    ShopItemUse(item);
    _playerStorage.Save();
}

void ShopTabs::OnErrorPurchaseReward(ShopItemPresenter* item) {
    CreatePopupText(TryAgainLater, item->transform(), Vector3(0.f, PopupRise, 0.f));
    ScreenKit::PlaySound(GameSound::UIShopItemLocked);
}

// The popup becomes a child of the cell and is shifted from its anchor by the offset. Without a
// template or parent there is no popup, and the purchase logic goes on regardless.
void ShopTabs::CreatePopupText(const std::string& text, Transform* rt, Vector3 offset) {
    if (!textNotEnoughMoneyTemplate || !rt) return;
    GameObject* popup = Instantiate(textNotEnoughMoneyTemplate, rt);
    if (Text* t = popup->GetComponentInChildren<Text>()) t->text = text;
    if (auto* r = popup->GetComponent<RectTransform>()) r->anchoredPosition = Vector2(offset);
}

void ShopTabs::CreatePopupCircles(Transform* parent) {
    if (!circleParticlesTemplate || !parent) return;
    GameObject* fx = Instantiate(circleParticlesTemplate, parent);
    if (auto* r = fx->GetComponent<RectTransform>()) r->anchoredPosition = {0.f, 0.f};
}

// Records ownership alone; the cell's state changes in ShopItemUse, which both purchase paths call
// next.
void ShopTabs::ShopItemPurchased(ShopItemPresenter* item) {
    switch (item->GetResourceType()) {
        case ResourceType::Skin: _playerStorage.AddAvailableSkin(item->GetId()); break;
        case ResourceType::Jetpack: _playerStorage.AddAvailableJetpack(item->GetId()); break;
        case ResourceType::WinnerAnimation: _playerStorage.AddAvailableWinnerAnimation(item->GetId()); break;
        default: break;
    }
}

// Equips the item. The cell of the same kind that was Used goes back to Available first; the
// search stops at the first match because one item per kind is equipped. Saving is left to the
// caller.
void ShopTabs::ShopItemUse(ShopItemPresenter* item) {
    for (ShopItemPresenter* other : _items)
        if (other->GetResourceType() == item->GetResourceType() && other->GetState() == ShopItemState::Used) {
            other->SetState(ShopItemState::Available);
            break;
        }
    item->SetState(ShopItemState::Used);
    switch (item->GetResourceType()) {
        case ResourceType::Skin: _playerStorage.SetSkin(item->GetId()); break;
        case ResourceType::Jetpack: _playerStorage.SetJetpack(item->GetId()); break;
        case ResourceType::WinnerAnimation: _playerStorage.SetWinnerAnimation(item->GetId()); break;
        default: break;
    }
}

// Percentage relative to a level of 0.2, rounded to the nearest whole number: level 0.2 with boost
// 0.5 gives (0.2 + 0.1) / 0.2 = 150%.
int ShopTabs::SpeedPercent(float level, float boost) {
    return (int)std::nearbyintf((level + boost * 0.2f) / 0.2f * 100.f);
}
// Here a level of 4 is 100%: level 4 with boost 0.25 gives (4 + 1) * 0.25 = 125%.
int ShopTabs::CoinPercent(float level, float boost) {
    return (int)std::nearbyintf((level + boost * 4.f) * 0.25f * 100.f);
}
// Here 2.5 is 100%: level 2.5 with boost 0.1 gives 2.75 / 2.5 = 110%.
int ShopTabs::AccelerationPercent(float level, float boost) {
    return (int)std::nearbyintf((level + boost * 2.5f) / 2.5f * 100.f);
}

// Each label compares two sets of items at the same stored boost level: the equipped set from
// storage and the set passed in.
void ShopTabs::UpdateBoosts(const std::string& skin, const std::string& jetpack, const std::string& winAnimation) {
    if (!shopCollection) return;
    const float S = _playerStorage.GetBoostSpeed(), C = _playerStorage.GetBoostCoins(),
                A = _playerStorage.GetBoostAcceleration();
    const std::string cs = _playerStorage.GetSkin(), cj = _playerStorage.GetJetpack(),
                      cw = _playerStorage.GetWinnerAnimation();
    const ShopCollection& c = *shopCollection;
    SetBoost(speedBoostText, SpeedPercent(S, c.GetSpeedBoost(cs, cj, cw)), SpeedPercent(S, c.GetSpeedBoost(skin, jetpack, winAnimation)));
    SetBoost(coinBonusBoostText, CoinPercent(C, c.GetCoinBoost(cs, cj, cw)), CoinPercent(C, c.GetCoinBoost(skin, jetpack, winAnimation)));
    SetBoost(accelerationBoostText, AccelerationPercent(A, c.GetAccelerationBoost(cs, cj, cw)),
             AccelerationPercent(A, c.GetAccelerationBoost(skin, jetpack, winAnimation)));
}

// The text changes to the previewed value at once, while the colour fades: 100 against a previewed
// 110 fades to the greater colour, 110 against 100 to the less colour.
void ShopTabs::SetBoost(Text* label, int current, int previewed) {
    if (!label) return;
    Color target = boostEqualColor;
    if (current < previewed) target = boostGreaterColor;
    if (previewed < current) target = boostLessColor;
    Weak<Text> weak(label);
    // Ends a fade still running on this label, so that quick selections do not leave two tweens
    // writing its colour. The new tween is registered under the same target for the next call.
    Tweens::Kill(label);
    Tweens::To([weak] { return weak ? weak->color : Color(); },
               [weak](Color c) {
                   if (weak) weak->color = c;
               },
               target, BoostFadeSeconds)
        .SetTarget(label);
    label->text = fmt::format("{}%", previewed);
}

// The kind is compared as well as the id, so an id used by two kinds still finds the right cell.
// Returns null when nothing matches.
ShopItemPresenter* ShopTabs::Find(const std::string& id, ResourceType type) const {
    for (ShopItemPresenter* item : _items)
        if (item->GetId() == id && item->GetResourceType() == type) return item;
    return nullptr;
}

}  // namespace skylane
