/*
 * Runs the chest round as a chain of clicks, tweens and video callbacks around two counters, keys
 * left and chests opened. OnChestItemClicked spends a key, takes the front prize and hands it to
 * Collect, which credits it and, on the last chest, schedules Complete. When the keys run out
 * earlier, ShowAdditionalKeys opens the offer, and the two button handlers either refill the keys
 * or end the round. Every way out meets in Complete, and _completed makes whatever arrives
 * afterwards do nothing. The link and the completion action have to be set before Start and the
 * first ending need them.
 */
#include "game/screens/ChestBonusGame.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progression/PlayerController.h"
#include "game/screens/ChestItem.h"
#include "game/screens/Collecting.h"
#include "game/screens/Formatter.h"
#include "game/screens/KeysCounter.h"
#include "game/screens/ScreenKit.h"

namespace skylane {
using namespace engine;

namespace {
// Currency prizes carry an amount and fly to a target; the other types are credited at once, by ID
// where Credit handles them.
bool IsCurrency(ResourceType t) { return t == ResourceType::Coin || t == ResourceType::Diamond; }

// Shows or hides a button by scale: active when a show starts, inactive when a hide ends.
void PopButton(RectTransform* button, bool show, float delay) {
    if (!button) return;
    GameObject* go = button->gameObject();
    Transform* t = button->transform();
    Tweens::Kill(go);
    if (show) {
        // Only x and y shrink to zero; z stays 1 throughout.
        t->SetLocalScale(Vector3(0.f, 0.f, 1.f));
        Tweens::Scale(t, Vector3(1.f), 0.3f).SetDelay(delay).SetEase(Ease::OutQuad).OnStart([go] { go->SetActive(true); });
    } else {
        if (!go->activeSelf()) return;
        Tweens::Scale(t, Vector3(0.f, 0.f, 1.f), 0.3f).SetDelay(delay).SetEase(Ease::OutQuad).OnComplete([go] {
            go->SetActive(false);
        });
    }
}
}  // namespace

UiIcon ChestPrizeIcon(ResourceType t);
Color ChestPrizeColor(ResourceType t);

// Skins, like any type without a case here, get the star.
UiIcon ChestPrizeIcon(ResourceType t) {
    switch (t) {
        case ResourceType::Diamond: return UiIcon::Diamond;
        case ResourceType::Coin: return UiIcon::Coin;
        case ResourceType::Jetpack: return UiIcon::Fuel;
        default: return UiIcon::Star;
    }
}

Color ChestPrizeColor(ResourceType t) {
    switch (t) {
        case ResourceType::Diamond: return ScreenKit::Diamond;
        case ResourceType::Coin: return ScreenKit::Coin;
        case ResourceType::Jetpack: return ScreenKit::Fuel;
        default: return Color::FromHex(0xFF7AD9);
    }
}

void ChestBonusGame::Awake() {
    // Start and Collect use _collecting without a null check, so one is added when the object has
    // none.
    _collecting = gameObject()->GetComponent<Collecting>();
    if (!_collecting) _collecting = gameObject()->AddComponent<Collecting>();
    // Inactive buttons make IsOfferShown false from the outset.
    for (RectTransform* b : {thanksButton, additionalKeysButton})
        if (b) b->gameObject()->SetActive(false);
    if (pickChestText) pickChestText->SetLocalScale(Vector3(0.f, 0.f, 1.f));
}

void ChestBonusGame::OnEnable() {
    if (_link.ads) {
        _link.ads->ShowBanner("0");
        _link.ads->ShowInters();
    }
}

// A tween used as a timer: its setter discards the value and only the completion matters. Its
// target is this game object, so killing that object's tweens also cancels the pending action.
void ChestBonusGame::After(float seconds, std::function<void()> action) {
    Tweens::To([] { return 0.f; }, [](float) {}, 1.f, seconds).SetTarget(gameObject()).OnComplete(std::move(action));
}

void ChestBonusGame::Start() {
    _upperPart = upperPartContainer ? upperPartContainer->gameObject() : nullptr;
    _thanks = thanksButton ? thanksButton->gameObject() : nullptr;
    _moreKeys = additionalKeysButton ? additionalKeysButton->gameObject() : nullptr;
    if (upperPartContainer) {
        upperPartContainer->SetLocalScale(Vector3(0.f, 0.f, 1.f));
        Tweens::Scale(upperPartContainer, Vector3(1.f), 0.5f).SetEase(Ease::OutQuad);
    }
    // The keys are usable at once; the tween below only counts the display up, reaching 3 after
    // 0.4 + 0.3 = 0.7 s.
    _currentKeys = 3;
    if (KeysCounter* keys = keysCounter) {
        keys->SetCount(0, true);
        int shown = 0;
        Tweens::To([shown] { return shown; }, [keys](int v) { keys->SetCount(v, false); }, 3, 0.3f)
            .SetDelay(0.4f)
            .SetTarget(keys->gameObject());
    }
    ShowHint(true);
    if (_link.chests) _chestBox = _link.chests->GenerateBox();
    const ChestBoxItem& best = _chestBox.MaxPrize;
    if (bestPrizeIcon) {
        bestPrizeIcon->icon = ChestPrizeIcon(best.Type);
        bestPrizeIcon->color = ChestPrizeColor(best.Type);
    }
    if (bestPrizeCostText) {
        // A skin or jetpack has no amount to print, so the text's whole parent area is switched
        // off.
        bool amount = IsCurrency(best.Type);
        if (Transform* area = bestPrizeCostText->transform()->parent()) area->gameObject()->SetActive(amount);
        if (amount) bestPrizeCostText->text = Formatter::Money(best.Count);
    }
    _collecting->SetParent(transform());
    _collecting->SetCount(10);
    _collecting->SetRadius({0.5f, 1.f});
    _collecting->SetScale({1.f, 1.1f});
    _collecting->SetSpawnDelay({0.1f, 0.2f});
    _collecting->SetCircleDelay({0.1f, 0.2f});
    _collecting->SetCircleDuration({0.3f, 0.4f});
    _collecting->SetFinishDuration({0.3f, 0.4f});
    // The click event is shared by all chest items and the handler captures this, so the
    // subscription is made once and kept for OnDestroy to dispose.
    if (!_clicks) _clicks = ChestItem::OnChestItemClicked.Subscribe([this](ChestItem* const& c) { OnChestItemClicked(c); });
    if (_link.analytics.log) {
        _link.analytics.log("TreasureClaim", "");
        if (_link.player && !_link.player->HasReview() && _link.analytics.createReviewInfo) _link.analytics.createReviewInfo();
    }
}

void ChestBonusGame::ShowHint(bool show) {
    if (!pickChestText) return;
    Transform* t = pickChestText->transform();
    Tweens::Kill(pickChestText->gameObject());
    Tweens::Scale(t, show ? Vector3(1.f) : Vector3(0.f, 0.f, 1.f), 0.3f).SetDelay(0.8f).SetEase(Ease::OutBack);
}

bool ChestBonusGame::IsOfferShown() const {
    return additionalKeysButton && additionalKeysButton->gameObject()->activeSelf();
}

void ChestBonusGame::OnChestItemClicked(ChestItem* c) {
    if (!c || c->IsOpened() || _completed) return;
    // Without keys the chest only shakes and plays the locked sound; no prize leaves the box.
    if (_currentKeys <= 0) {
        ScreenKit::PlaySound(GameSound::UIShopItemLocked);
        c->ShakeItem(0.f);
        return;
    }
    if (_chestBox.Prizes.empty()) return;
    ScreenKit::PlaySound(GameSound::GameChestOpened);
    --_currentKeys;
    // Must be counted before Collect runs, because Collect compares it with ChestCount to
    // recognise the last chest.
    ++_currentOpened;
    if (keysCounter) keysCounter->SetCount(_currentKeys, false);
    // Taken by value, since the erase below would invalidate a reference to the front element.
    ChestBoxItem p = _chestBox.Prizes.front();
    c->SetResourceImage(ChestPrizeIcon(p.Type), ChestPrizeColor(p.Type));
    c->SetResourcePrize(p.Count);
    c->SetResourceType(p.Type);
    c->OpenItem();
    if (_link.analytics.log)
        _link.analytics.log("ChestOpened", fmt::format("{} {} {}", ToString(p.Type), p.Count, _currentOpened));
    Collect(p, c);
    _chestBox.Prizes.erase(_chestBox.Prizes.begin());
    // With nine chests the offer follows the third and sixth openings. After the ninth the keys
    // are also 0, but no chest is left, and the completion scheduled by Collect takes over.
    // Clearing the clicked flag lets each new offer be accepted once.
    if (_currentKeys == 0 && _currentOpened < ChestController::ChestCount) {
        _additionalKeysClicked = false;
        ShowHint(false);
        After(1.f, [this] { ShowAdditionalKeys(true); });
    }
}

// Coins and diamonds use Count, while skins and jetpacks use ID and are added before being set as
// the current one. Other types credit nothing.
void ChestBonusGame::Credit(const ChestBoxItem& p) {
    PlayerController* player = _link.player;
    if (!player) return;
    switch (p.Type) {
        case ResourceType::Coin: player->AddCoins(p.Count); break;
        case ResourceType::Diamond: player->AddDiamonds(p.Count); break;
        case ResourceType::Skin:
            player->AddSkin(p.ID);
            player->SetSkin(p.ID);
            break;
        case ResourceType::Jetpack:
            player->AddJetpack(p.ID);
            player->SetJetpack(p.ID);
            break;
        default: break;
    }
}

void ChestBonusGame::Collect(const ChestBoxItem& p, ChestItem* c) {
    // Fixed now and captured by value, so the arrival callback does not depend on what the counter
    // says later.
    bool last = _currentOpened == ChestController::ChestCount;
    if (IsCurrency(p.Type)) {
        Transform* target = _link.currencyTarget ? _link.currencyTarget(p.Type) : nullptr;
        _collecting->SetImage(p.Type == ResourceType::Diamond ? diamondCollectTemplate : coinCollectTemplate);
        _collecting->SetStartPosition(PointIn(c->transform(), transform()));
        // Without a target the flight ends where it began, so Play still runs and its callback
        // still credits the prize.
        _collecting->SetEndPosition(target ? PointIn(target, transform()) : PointIn(c->transform(), transform()));
        // The prize is copied into the callback because the caller's local is gone by the time the
        // flight ends.
        _collecting->Play([this, p, last] {
            Credit(p);
            if (last) CompleteAfter(1.f);
        });
        return;
    }
    ScreenKit::PlaySound(GameSound::UIShopItemPurchased);
    if (uiShopPurchasedTemplate) Instantiate(uiShopPurchasedTemplate, c->transform());
    Credit(p);
    // There is no flight to wait for here, so the pause is 2 s from the tap, against 1 s after a
    // currency prize has landed.
    if (last) CompleteAfter(2.f);
}

void ChestBonusGame::CompleteAfter(float seconds) {
    After(seconds, [this] { Complete(); });
}

void ChestBonusGame::Complete() {
    if (_completed) return;
    // Set before the action runs, so a call that comes back in from the action returns at the
    // check above.
    _completed = true;
    if (_complete) _complete();
}

void ChestBonusGame::ShowAdditionalKeys(bool show) {
    if (_completed) return;
    PopButton(additionalKeysButton, show, 0.2f);
    if (show && additionalKeysButton) {
        Transform* t = additionalKeysButton->transform();
        // The pop takes 0.2 s of delay plus 0.3 s of growth, so the endless pulse starts at 0.5 s,
        // from full size.
        After(0.5f, [t] { Tweens::Scale(t, Vector3(1.1f, 1.1f, 1.f), 0.4f).SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Yoyo); });
    }
    PopButton(thanksButton, show, show ? 2.f : 0.f);
}

void ChestBonusGame::OnAdditionalKeysClick() {
    if (_additionalKeysClicked || _completed) return;
    _additionalKeysClicked = true;
    // Set on the press, not on the video's report, and never cleared: any later decline in this
    // round skips its own video.
    _rewardViewed = true;
    Log::Info("OnAdditionalKeysClick");
    if (!_link.ads) return;
    Weak<ChestBonusGame> self(this);
    _link.ads->ShowReward([self](const std::string& code) {
        ChestBonusGame* g = self.get();
        if (!g || g->_completed) return;
        // Only "1" earns keys. Any other code counts as a decline, and as _rewardViewed is already
        // true, OnThanksClick goes straight to Complete.
        if (code != "1") {
            g->OnThanksClick();
            return;
        }
        // Logs which refill this is: 3 opened chests give 1, and 6 give 2.
        if (g->_link.analytics.log) g->_link.analytics.log("TreasureKeysEarned", fmt::format("{}", g->_currentOpened / 3));
        ScreenKit::PlaySound(GameSound::GameChestKeysEarned);
        g->_currentKeys = 3;
        if (g->keysCounter) g->keysCounter->SetCount(3, false);
        g->ShowHint(true);
        g->ShowAdditionalKeys(false);
    });
}

void ChestBonusGame::OnThanksClick() {
    if (_completed) return;
    // A first decline plays a video only if the player has a review, ads exist and no key video
    // was requested. Its result code is ignored, so any report completes the round.
    bool review = _link.player && _link.player->HasReview();
    // A second press goes on at once: a video that never reports must not hold the player here.
    if (!_rewardViewed && review && !_declineVideoRequested && _link.ads) {
        // Set before the request, so a second press falls through to Complete; a report arriving
        // after that finds the round completed and changes nothing.
        _declineVideoRequested = true;
        if (_link.analytics.log) _link.analytics.log("Skip", "treasures");
        Log::Info("OnThanksClick");
        Weak<ChestBonusGame> self(this);
        _link.ads->ShowReward([self](const std::string&) {
            if (ChestBonusGame* g = self.get()) g->Complete();
        });
        return;
    }
    Complete();
}

void ChestBonusGame::OnDestroy() {
    // The click event can outlive this component, so the handler is detached before its captured
    // this goes stale.
    if (_clicks) _clicks->Dispose();
    _clicks.reset();
    if (GameObject* g = _upperPart.get()) Tweens::Kill(g->transform());
    for (GameObject* g : {_thanks.get(), _moreKeys.get()})
        if (g) Tweens::Kill(g);
}

}  // namespace skylane
