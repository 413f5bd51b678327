/*
 * Sells fuel or repair units and keeps the amount on the label apart from the amount granted. Show
 * stores the player and the resource, fills in the prices and activates the object, and OnEnable
 * then picks the amount to display. Both ways of buying set _amount themselves just before
 * SuccessBuy, which grants whatever it holds, and then close the popup. Toggle events change only
 * the label.
 */
#include "game/screens/ConsumablePopup.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/localization/Localization.h"
#include "game/progression/PlayerController.h"
#include "game/screens/ConsumableResource.h"
#include "game/screens/Formatter.h"
#include "game/screens/ScreenKit.h"
#include "game/services/AppTool.h"
#include "game/services/EventManager.h"
#include "game/services/ToastMgr.h"
#include "game/services/ToogleHelper.h"

namespace skylane {
using namespace engine;

namespace {
void ShowCount(Text* t, int amount) {
    if (t) t->text = fmt::format("+{}", amount);
}
}  // namespace

// The widget is read here and not kept, so later changes to its price or icon show only at the
// next Show. It must not be null, while the player may be.
void ConsumablePopup::Show(PlayerController* player, ConsumableResource* widget) {
    _playerController = player;
    _resourceType = widget->ResourceType();
    if (consumableIcon) {
        consumableIcon->shape = ImageShape::Icon;
        consumableIcon->icon = widget->resourceSpriteIcon;
        consumableIcon->color = widget->resourceSpriteColor;
    }
    // Has to come before the amount is chosen on either path below, because it writes the widget's
    // own count into _amount and the label.
    DetectPrices(widget);
    if (gameObject()->activeSelf()) {
        // Activating an object that is already active would not bring a new OnEnable, so the
        // amount is refreshed by hand.
        ShowAmountTxt();  // already open: counts as a new opening
        return;
    }
    gameObject()->SetActive(true);
}

void ConsumablePopup::DetectPrices(ConsumableResource* widget) {
    _playerMoney = _playerController ? _playerController->Coins().Value() : 0;
    _amount = widget->priceCount;
    _price = widget->price;
    if (currencyIcon) {
        currencyIcon->shape = ImageShape::Icon;
        currencyIcon->icon = coinsSprite;
    }
    _moneyType = ResourceType::Coin;
    if (consumablePrice) consumablePrice->text = Formatter::Money(_price);
    ShowCount(consumableAmount, _amount);
}

void ConsumablePopup::OnEnable() {
    ShowAmountTxt();
    if (advertising) {
        advertising->ShowBigNative();
        advertising->ShowInters();
    }
}

void ConsumablePopup::OnDisable() {
    if (advertising) advertising->ShowBanner("0");
}

// Call it once per opening, since each call asks AppTool again and so counts as another opening.
void ConsumablePopup::ShowAmountTxt() {
    // One count per opening: the toggle takes the same answer instead of counting again.
    const bool selected = AppTool::SetTryBuffSelected();
    _amount = selected ? 5 : 1;
    ShowCount(consumableAmount, _amount);
    if (toggle) toggle->SetSelected(selected);
}

void ConsumablePopup::Awake() {
    // Listens from Awake to OnDestroy rather than only while enabled, so toggle events reach a
    // closed popup too; the next opening writes the label anew.
    EventManager::Instance().RegisterClientEventListener(ClientEventType::SelectVideo, this);
    EventManager::Instance().RegisterClientEventListener(ClientEventType::SelectNoVideo, this);
}

// Mirrors Awake one for one, so that the event manager does not keep a listener that no longer
// exists. A type added there needs its line here.
void ConsumablePopup::OnDestroy() {
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::SelectVideo, this);
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::SelectNoVideo, this);
}

void ConsumablePopup::OnClientEventHandler(ClientEventType type, const ClientEventParams&) {
    if (type == ClientEventType::SelectVideo)
        ShowCount(consumableAmount, 5);
    else if (type == ClientEventType::SelectNoVideo)
        ShowCount(consumableAmount, 1);
}

// A balance equal to the price is enough: 100 coins buy at 100, 99 show the toast and leave the
// popup open.
void ConsumablePopup::OnBuyClick() {
    if (!_playerController) return;
    // The balance now, not the one read at opening: a reward may have been spent meanwhile.
    if (_playerController->Coins().Value() < _price) {
        ScreenKit::PlaySound(GameSound::UIShopItemLocked);
        ToastMgr::Instance()->Show(Localization::GetString("Toast.NoCoins"));
        return;
    }
    // Coins buy one unit even while the label reads "+5".
    _amount = 1;
    _playerController->AddCoins(-_price);
    SuccessBuy();
    OnCloseClick();
}

void ConsumablePopup::OnVideoClick() {
    if (!advertising) {
        ToastMgr::Instance()->Show(Localization::GetString("Toast.NoVideo"));
        return;
    }
    // The answer may arrive after the popup has been destroyed, so the callback holds a weak
    // reference and does nothing once it is empty.
    Weak<ConsumablePopup> self(this);
    advertising->ShowReward([self](const std::string& result) {
        ConsumablePopup* popup = self.get();
        // Only the result "1" earns the reward; with any other the popup stays open and nothing is
        // granted.
        if (!popup || result != "1") return;
        popup->_amount = 5;
        popup->SuccessBuy();
        popup->OnCloseClick();
    });
}

void ConsumablePopup::OnCloseClick() { gameObject()->SetActive(false); }

// Expects _amount and _resourceType to be set. Types other than Repair and Fuel add no units.
void ConsumablePopup::SuccessBuy() {
    ScreenKit::PlaySound(GameSound::UIShopItemPurchased);
    if (!_playerController) return;
    if (_resourceType == ResourceType::Repair)
        _playerController->AddRepair(_amount);
    else if (_resourceType == ResourceType::Fuel)
        _playerController->AddFuel(_amount);
    // Saved last, after the coins were taken in OnBuyClick and the units added here.
    _playerController->SaveResources();
}

}  // namespace skylane
