/*
 * Connects the start menu to the player's data and turns touches into a race start. Calls come in
 * the order Awake, OnEnable, Initialize, ShowMenu and HideMenu, and since the first enabling can
 * precede Initialize, the code copes with a link that is still empty. Finger events only record
 * the state of the hold; Update measures its time and calls StartGame. Boost clicks arrive through
 * an event shared by the presenters and go through a price check to a coin payment or a video,
 * both ending in OnSuccessBoostUpgrade. Subscriptions capture this, so they are released before
 * the menu goes.
 */
#include "game/screens/MenuScreen.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/race/WorldLabel.h"
#include "game/screens/BoostItemPresenter.h"
#include "game/screens/ConsumableResource.h"
#include "game/localization/Localization.h"
#include "game/localization/LocalizedText.h"
#include "game/screens/ScreenKit.h"
#include "game/services/EventManager.h"

namespace skylane {
using namespace engine;

namespace {
// Used for the analytics line only; the titles on the cards come from localization keys.
const char* BoostName(BoostItemType t) {
    switch (t) {
        case BoostItemType::Speed: return "Speed";
        case BoostItemType::CoinBonus: return "CoinBonus";
        case BoostItemType::Acceleration: return "Acceleration";
    }
    return "Unknown";
}
}  // namespace

void MenuScreen::Awake() {
    // Paired with the removal in OnDestroy: the event manager is handed this object itself and is
    // reached through a global instance, not through the menu.
    EventManager::Instance().RegisterClientEventListener(ClientEventType::RewardTimer, this);
    // These six groups are the ones ShowMenu and HideMenu move, so they are prepared before either
    // can run.
    for (UIAnimation* g : {&boosters, &level, &bonusLevelGroup, &storeButton, &holdToPlayGroup, &resourcesGroup})
        g->Prepare();
    if (tutorialHand) tutorialHand->SetActive(false);
    ScreenKit::OnClick(_btnSetting, [this] { OnClickBtnSetting(); });
    ScreenKit::OnClick(shopButton, [this] { GoToShop(); });
}

// Enabling without an advertising service is remembered so that Initialize can repeat the call.
// The repeat sets the flag anew, so a second Initialize does not send the requests twice once a
// service is there.
void MenuScreen::OnEnable() {
    _enabledWithoutAds = !_link.ads;
    if (_link.ads) {
        _link.ads->ShowBanner("0");
        _link.ads->ShowInters();
    }
}

void MenuScreen::Initialize(const ScreenLink& link) {
    _link = link;
    // The menu is built (and enabled) with the scene, before it is initialized: the requests of
    // enabling go out now.
    if (_enabledWithoutAds && isActiveAndEnabled()) OnEnable();
    PlayerController* p = _link.player;
    if (!p) return;
    // Price and fill are kept as references to the player's own properties: Subscribe needs the
    // live property, and a copied value would never change after an upgrade.
    struct Card {
        BoostItemPresenter* presenter;
        const char* title;
        rx::ReactiveProperty<int>& price;
        rx::ReactiveProperty<float>& fill;
        BoostItemType type;
    };
    const Card cards[] = {{speedBoost, "Boost.Speed", p->SpeedPrice(), p->SpeedPercent(), BoostItemType::Speed},
                          {coinBonusBoost, "Boost.CoinBonus", p->CoinBonusPrice(), p->CoinBonusPercent(),
                           BoostItemType::CoinBonus},
                          {accelerationBoost, "Boost.Acceleration", p->AccelerationPrice(), p->AccelerationPercent(),
                           BoostItemType::Acceleration}};
    for (const Card& c : cards) {
        if (!c.presenter) continue;
        // Initialize shows the present values and Subscribe below follows later changes, so a card
        // is right from its first frame.
        c.presenter->Initialize(Localization::GetString(c.title), c.price.Value(), c.fill.Value(), c.type);
        if (c.presenter->boosterTitle) c.presenter->boosterTitle->gameObject()->AddComponent<LocalizedText>()->key = c.title;
        c.presenter->Subscribe(c.price, c.fill);
    }
    if (fuelConsumable) {
        fuelConsumable->Initialize(p);
        fuelConsumable->Subscribe(p->FuelAmount());
    }
    if (repairConsumable) {
        repairConsumable->Initialize(p);
        repairConsumable->Subscribe(p->RepairAmount());
    }
    // The hand is offered in one menu only: the flag is stored as soon as it is shown, not when
    // the player first starts a race. Awake switches the hand off, so this has to come after it.
    if (!p->SawTutorial()) {
        if (tutorialHand) tutorialHand->SetActive(true);
        p->SetSawTutorial(true);
    }
    // The click event is shared by the cards and not owned by this menu. Without the test a second
    // Initialize would add a second handler, and one tap would buy the upgrade twice.
    if (!_boostClicks)
        _boostClicks = BoostItemPresenter::OnBoosterItemClicked.Subscribe([this](BoostItemPresenter* const& b) { OnBoostClicked(b); });
}

void MenuScreen::ShowMenu() {
    // The hold state is cleared so that a press left from an earlier showing cannot start the
    // race.
    _shown = true;
    _holding = false;
    _holdUsed = false;
    _heldSeconds = 0.f;
    bool bonus = false;
    if (LevelController* lc = _link.level) {
        // Marks up to and including the current one are lit: with four marks and GetSubLevel() at
        // 2, marks 0, 1 and 2 take the active colour and mark 3 the dim one.
        for (size_t i = 0; i < subLevels.size(); ++i)
            if (subLevels[i]) subLevels[i]->color = (int)i <= lc->GetSubLevel() ? activeSubLevelColor : subLevelColor;
        bonus = lc->IsBonusLevel();
        if (levelText && !bonus) {
            // The caption follows a change of language while the menu is up.
            auto* caption = levelText->gameObject()->GetComponent<LocalizedText>();
            if (!caption) caption = levelText->gameObject()->AddComponent<LocalizedText>();
            caption->key = "Menu.Level";
            // The number is kept apart from the key, so a new language replaces the words and
            // keeps the level.
            caption->suffix = fmt::format("{}", lc->GetLevel());
            levelText->text = Localization::GetString(caption->key) + caption->suffix;
        }
    }
    for (UIAnimation* g : {&boosters, &storeButton, &holdToPlayGroup, &resourcesGroup}) g->Show(Ease::OutQuad);
    (bonus ? bonusLevelGroup : level).Show(Ease::OutQuad);
    // Subscribed once even if ShowMenu is called again; a second handler would process every touch
    // twice.
    if (!_fingers) _fingers = Input::OnFingerUpdate().Subscribe([this](const Finger& f) { OnFinger(f); });
    WorldLabel::SetScreenCovered(true);
}

void MenuScreen::HideMenu() {
    // Cleared together with the label cover, so OnDestroy, which comes seconds later, does not
    // change the labels again during the race.
    _shown = false;
    WorldLabel::SetScreenCovered(false);
    // Input is let go before the groups start to slide, so a touch during the slide cannot begin a
    // new hold.
    if (_fingers) _fingers->Dispose();
    _fingers.reset();
    if (tutorialHand) tutorialHand->SetActive(false);
    bool bonus = _link.level && _link.level->IsBonusLevel();
    for (UIAnimation* g : {&boosters, &storeButton, &holdToPlayGroup, &resourcesGroup}) g->Hide(Ease::OutQuad);
    (bonus ? bonusLevelGroup : level).Hide(Ease::OutQuad);
    // The object outlives its use by DestroyAfterHide, which leaves the groups time to slide out.
    // The timer has the object as its target and holds only the pointer to it.
    GameObject* self = gameObject();
    Tweens::To([] { return 0.f; }, [](float) {}, 1.f, DestroyAfterHide).SetTarget(self).OnComplete([self] { Destroy(self); });
}

void MenuScreen::OnDestroy() {
    // The groups and the race may already be gone when the scene unloads: only let go of events.
    if (_shown) WorldLabel::SetScreenCovered(false);
    _shown = false;
    if (_fingers) _fingers->Dispose();
    _fingers.reset();
    if (_boostClicks) _boostClicks->Dispose();
    _boostClicks.reset();
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::RewardTimer, this);
}

void MenuScreen::StartGame() {
    PlayerController* p = _link.player;
    if (!p) return;
    // The stocks are only read here, not spent. Both must be above zero; when both are empty, fuel
    // is the one offered, because it is tested first.
    if (p->FuelAmount().Value() > 0 && p->RepairAmount().Value() > 0) {
        if (_link.readyToStart) _link.readyToStart();
        if (_link.ads) _link.ads->ShowBanner("0");
        return;
    }
    // Out of a stock: offer more instead of starting.
    ResourceType missing = p->FuelAmount().Value() <= 0 ? ResourceType::Fuel : ResourceType::Repair;
    ScreenKit::PlaySound(GameSound::UIShopItemLocked);
    if (_link.openConsumables) _link.openConsumables(missing);
}

void MenuScreen::GoToShop() {
    if (_link.analytics.log) _link.analytics.log("ShopClick", "menu");
    if (_link.goToShop) _link.goToShop();
}

void MenuScreen::OnClickBtnSetting() {
    if (_link.openSettings) _link.openSettings();
}

void MenuScreen::OnClientEventHandler(ClientEventType type, const ClientEventParams& param) {
    if (type != ClientEventType::RewardTimer || param.empty() || !Txt_timer) return;
    // The pointer form of any_cast gives null for an argument of another type, so such an event is
    // ignored instead of throwing. The label is written only when the text differs, so repeated
    // events with the same countdown leave it alone.
    if (const auto* text = std::any_cast<std::string>(&param[0]); text && Txt_timer->text != *text) Txt_timer->text = *text;
}

void MenuScreen::CreateRings(Transform* at) {
    if (!ringsTemplate || !at) return;
    GameObject* rings = Instantiate(ringsTemplate, at);
    if (auto* rt = rings->GetComponent<RectTransform>()) rt->anchoredPosition = {0.f, 0.f};
}

void MenuScreen::CreatePopupText(const std::string& text, Transform* at, Vector3 offset) {
    if (!popupTemplate || !at) return;
    GameObject* popup = Instantiate(popupTemplate, at);
    if (Text* t = popup->GetComponentInChildren<Text>()) t->text = text;
    // Only x and y of the offset are used, as the popup is placed in the plane of its parent.
    if (auto* rt = popup->GetComponent<RectTransform>()) rt->anchoredPosition = Vector2(offset);
}

void MenuScreen::Refuse(const std::string& toast) {
    ScreenKit::PlaySound(GameSound::UIShopItemLocked);
    if (_link.toast) _link.toast(toast);
}

// A price of 0 passes whatever the balance, because UpgradeBoost then asks for a video. With 120
// coins a price of 100 is accepted, and a price of 150 gets the refusal sound and the toast.
void MenuScreen::OnBoostClicked(BoostItemPresenter* presenter) {
    if (!presenter || !_link.player) return;
    int p = presenter->GetPrice();
    if (p <= 0 || _link.player->Coins().Value() >= p)
        UpgradeBoost(presenter);
    else
        Refuse(Localization::GetString("Toast.NoCoins"));
}

// Expects a presenter and a player, both checked in OnBoostClicked. Coins are taken and saved
// before the upgrade is applied.
void MenuScreen::UpgradeBoost(BoostItemPresenter* presenter) {
    int p = presenter->GetPrice();
    if (p > 0) {
        _link.player->AddCoins(-p);
        _link.player->SaveResources();
        OnSuccessBoostUpgrade(presenter);
        return;
    }
    Log::Info("UpgradeBoost");
    if (!_link.ads) return;
    // The video may report after the menu is gone: then nothing is touched.
    Weak<MenuScreen> self(this);
    Weak<BoostItemPresenter> card(presenter);
    _link.ads->ShowReward([self, card](const std::string& code) {
        MenuScreen* m = self.get();
        BoostItemPresenter* b = card.get();
        if (!m || !b) return;
        // "1" means the video was watched; other codes leave the boost as it was and ask the
        // player to try later.
        if (code == "1")
            m->OnSuccessBoostUpgrade(b);
        else
            m->Refuse(Localization::GetString("Toast.RetryLater"));
    });
}

void MenuScreen::OnSuccessBoostUpgrade(BoostItemPresenter* presenter) {
    ScreenKit::PlaySound(GameSound::UIShopItemPurchased);
    CreateRings(presenter->GetRingsPosition());
    // Logged before the upgrade is applied: the presenter follows the player's price and fill, so
    // afterwards the line could carry the next step's figures instead of those just bought.
    if (_link.analytics.log)
        _link.analytics.log("BoostUpgrade", fmt::format("{} {} {}", BoostName(presenter->GetBoosterType()),
                                                        presenter->BoosterValue(), presenter->GetPrice()));
    _link.player->UpgradeBoost(presenter->GetBoosterType());
}

void MenuScreen::OnFinger(const Finger& finger) {
    // Lifting is handled before the button test, so a finger that slid onto a button still ends
    // its hold. Other fingers do not matter: if finger 0 holds, lifting finger 1 changes nothing.
    if (finger.Up) {
        if (finger.Index == _holdFinger) {
            _holding = false;
            _holdUsed = false;
            _heldSeconds = 0.f;
            _holdFinger = -1;
        }
        return;
    }
    if (finger.Down) {
        // A finger on a button is a tap on that button, not a hold.
        if (finger.IsOverGui) return;
        _holding = true;
        _holdFinger = finger.Index;
    }
}

void MenuScreen::Update() {
    // After HideMenu the object lives on for a while, but the pulse and the hold must stop, or the
    // scale set here would go on changing during the slide out.
    if (!_shown) return;
    // The hold bar breathes so the eye finds it.
    _pulse += Time::UnscaledDeltaTime();
    if (holdToPlayGroup.transform && holdToPlayGroup.IsActive()) {
        // One breath takes 1.2 s and stays within 4 percent: at _pulse = 0.3 the sine is 1 and the
        // scale 1.04, at 0.9 it is 0.96.
        float s = 1.f + 0.04f * Mathf::Sin(_pulse * 2.f * Mathf::PI / 1.2f);
        holdToPlayGroup.transform->SetLocalScale({s, s, 1.f});
    }
    if (tutorialHand && tutorialHand->activeSelf()) {
        // The hand presses the bar: down, hold, up.
        float t = Mathf::Repeat(_pulse, 1.6f);
        // Down in 0.4 s, held until 1.1 s, up in the last 0.5 s of the 1.6 s loop. At t = 0.2 dip
        // is 0.5 and the hand stands at y = -75; while held it is at -100, and it returns to -50.
        float dip = t < 0.4f ? t / 0.4f : (t < 1.1f ? 1.f : 1.f - (t - 1.1f) / 0.5f);
        // Its tap mark stays on the bar, clear of the hint line above it.
        if (auto* rt = tutorialHand->GetComponent<RectTransform>()) rt->anchoredPosition.y = -50.f - 50.f * dip;
    }
    // _holdUsed stays set until the finger lifts, so a hold that ended in an offer does not open
    // it again on the next frame.
    if (!_holding || _holdUsed) return;
    _heldSeconds += Time::UnscaledDeltaTime();
    if (_heldSeconds >= HoldToPlaySeconds) {
        _holdUsed = true;  // one start (or one offer) per hold
        StartGame();
    }
}

}  // namespace skylane
