/*
 * Fills the result texts, then plays the end-of-level sequence from timers started together in
 * ShowGroups or ShowBonusGroups, so the steps keep their times by arithmetic rather than by
 * waiting for one another. The prize is the exception: its swarm starts when its group arrives,
 * and the payment is made when the swarm reports back. Both routes pass through FirstActivation,
 * which reads _bonus, so the show methods set that flag before their delay starts. The player
 * leaves through BonusVideo or HideFinish, and both end in CompleteLevel, where _completed settles
 * which of several late callbacks counts.
 */
#include "game/screens/LevelFinishScreen.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/screens/Collecting.h"
#include "game/screens/Formatter.h"

namespace skylane {
using namespace engine;

// Reuses a Collecting already on the object, so PrepareSwarm and Awake can run in either order and
// still share one component and its ready icons.
void LevelFinishScreen::Awake() {
    _collecting = gameObject()->GetComponent<Collecting>();
    if (!_collecting) _collecting = gameObject()->AddComponent<Collecting>();
}

// Nothing is animated here: the tween runs from 0 to 1 into an empty setter, and only its length
// and its completion matter. The screen's object is the target, which ties the timer to the
// screen.
void LevelFinishScreen::After(float seconds, Step action) {
    // A timer of the tween clock: the reload's stop of every tween ends it with the scene.
    Tweens::To([] { return 0.f; }, [](float) {}, 1.f, seconds).SetTarget(gameObject()).OnComplete(std::move(action));
}

// With no group nothing is scheduled, and arrived is dropped along with the slide.
void LevelFinishScreen::Slide(RectTransform* group, Vector2 from, Vector2 to, float at, Step arrived) {
    if (!group) return;
    // The tween drives a plain factor u instead of the position. OutBack takes u a little past 1
    // before it settles, so the group overshoots: from x = 0 to x = 100, u = 1.05 puts it at 105.
    Tweens::To([] { return 0.f; }, [group, from, to](float u) { group->anchoredPosition = from + (to - from) * u; }, 1.f,
               0.3f)
        .SetDelay(at)
        .SetEase(Ease::OutBack)
        .SetTarget(group->gameObject())
        .OnComplete(std::move(arrived));
}

// The endless yoyo tween is created only when the timer fires, so it does not run while the group
// is still sliding in. It swings between the scale the group has then and the given one.
void LevelFinishScreen::Pulse(RectTransform* group, float at, float scale) {
    if (!group) return;
    Transform* t = group->transform();
    After(at, [t, scale] { Tweens::Scale(t, scale, 0.4f).SetDelay(0.05f).SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Yoyo); });
}

// FirstActivation hides the button, and this brings it back. Scale goes to zero in the same step
// as SetActive, so the button is not drawn at full size for a frame before it pops; z stays 1
// because only x and y grow.
void LevelFinishScreen::ShowContinue(float at) {
    if (!continueButton) return;
    GameObject* button = continueButton->gameObject();
    After(at, [button] {
        button->SetActive(true);
        button->transform()->SetLocalScale(Vector3(0.f, 0.f, 1.f));
        Tweens::Scale(button->transform(), Vector3(1.f), 0.3f).SetEase(Ease::OutBack);
    });
}

// paid has to run even when no icons can fly, because the award, and after the bonus video the
// level's completion, hang on it. Without a view or a Collecting it is therefore called at once.
void LevelFinishScreen::Swarm(Transform* source, Transform* target, std::function<void()> paid) {
    if (!_collecting || !view) {
        if (paid) paid();
        return;
    }
    // Both ends are taken relative to the view, the same transform FirstActivation gives the swarm
    // as parent, so the icons start and land where the source and target appear.
    _collecting->SetStartPosition(PointIn(source, view->transform()));
    _collecting->SetEndPosition(PointIn(target, view->transform()));
    _collecting->Play(std::move(paid));
}

// Repeats Awake's lookup so the icons can be made whether or not Awake has run. Both kinds are
// prepared because the kind of level is known only when a show method is called.
void LevelFinishScreen::PrepareSwarm() {
    if (!_collecting) _collecting = gameObject()->GetComponent<Collecting>();
    if (!_collecting) _collecting = gameObject()->AddComponent<Collecting>();
    _collecting->SetParent(view ? view->transform() : transform());
    _collecting->Prepare(PrizeIcons, prizeIconTemplate, SwarmIcons);
    _collecting->Prepare(CoinIcons, coinsPrizeTemplate, SwarmIcons);
}

// Runs once, just before the view is switched on. Groups are put at their start positions here
// because their slides begin after a delay, and until then they would be seen wherever the layout
// left them.
void LevelFinishScreen::FirstActivation() {
    if (_activated) return;
    _activated = true;
    Transform* root = view ? view->transform() : transform();
    _collecting->SetParent(root);
    _collecting->SetCount(SwarmIcons);
    _collecting->SetRadius({0.5f, 1.f});
    _collecting->SetScale({1.f, 1.1f});
    _collecting->SetSpawnDelay({0.1f, 0.2f});
    _collecting->SetCircleDelay({0.1f, 0.2f});
    _collecting->SetCircleDuration({0.3f, 0.4f});
    _collecting->SetFinishDuration({0.3f, 0.4f});
    _collecting->SetImage(_bonus ? coinsPrizeTemplate : prizeIconTemplate, _bonus ? CoinIcons : PrizeIcons);
    for (RectTransform* g : {placeGroup, prizeGroup, bonusGroup})
        if (g) g->gameObject()->SetActive(!_bonus);
    for (RectTransform* g : {coinsPrizeGroup, coinsBonusGroup})
        if (g) g->gameObject()->SetActive(_bonus);
    if (_bonus) {
        if (coinsBonusGroup) coinsBonusGroup->anchoredPosition = startPositionCoinsBonus;
        if (coinsPrizeGroup) coinsPrizeGroup->anchoredPosition = startPositionCoinsPrize;
    } else {
        if (placeGroup) placeGroup->anchoredPosition = startPositionPlaceGroup;
        if (prizeGroup) prizeGroup->anchoredPosition = startPositionPrizeGroup;
        if (bonusGroup) bonusGroup->anchoredPosition = startPositionBonusGroup;
    }
    if (progressNoticeGroup) progressNoticeGroup->gameObject()->SetActive(false);
    if (continueButton) continueButton->gameObject()->SetActive(false);
}

void LevelFinishScreen::ShowFinish(int place, int prize, int bonus) {
    Log::Info("ShowFinish");
    _shown = true;
    _bonus = false;
    _place = place;
    _prize = prize;
    _bonusPrize = bonus;
    if (placeNumber) placeNumber->text = fmt::format("{}", place);
    if (placeOrder) placeOrder->text = Formatter::PlaceToOrdinal(place);
    if (levelPrize) levelPrize->text = fmt::format("+{}", prize);
    if (bonusPrize) bonusPrize->text = fmt::format("+{}", bonus);
    // Also picks the longer timetable in ShowGroups.
    _showProgressNotice = place != 1;
    After(ShowDelay, [this] { ShowGroups(); });
}

void LevelFinishScreen::ShowBonusFinish(int prize, int bonus) {
    Log::Info("ShowBonusFinish");
    _shown = true;
    _bonus = true;
    _place = 0;
    _prize = prize;
    _bonusPrize = bonus;
    if (_link.player && !_link.player->HasReview() && _link.analytics.createReviewInfo) _link.analytics.createReviewInfo();
    if (coinsBonusText) coinsBonusText->text = fmt::format("+{}", bonus);
    if (coinsPrizeText) coinsPrizeText->text = fmt::format("+{}", prize);
    After(ShowDelay, [this] { ShowBonusGroups(); });
}

// Worked times in seconds: in first place d = 1, so the bonus group comes at 2.3, e = 2.6 and the
// pulse starts at 2.8. In any other place d = 2.3, giving 4.9, 5.2 and 5.4.
void LevelFinishScreen::ShowGroups() {
    FirstActivation();
    if (view) view->SetActive(true);
    if (splashScreen) splashScreen->SetActive(true);
    Slide(placeGroup, startPositionPlaceGroup, finishPositionPlaceGroup, 0.2f);
    // The swarm starts on arrival, 1.3 s in, and the level controller is told of the prize only
    // once the swarm is done.
    Slide(prizeGroup, startPositionPrizeGroup, finishPositionPrizeGroup, 1.0f, [this] {
        Swarm(diamondPlaceSource, diamondCounter, [this] {
            if (_link.level) _link.level->OnDiamondsPrizeCollect();
        });
    });
    float d = 1.f;
    if (_showProgressNotice) {
        if (RectTransform* notice = progressNoticeGroup) {
            After(2.3f, [notice] {
                notice->gameObject()->SetActive(true);
                notice->SetLocalScale(Vector3(0.f, 0.f, 1.f));
                Tweens::Scale(notice->transform(), Vector3(1.f), 0.3f).SetEase(Ease::OutQuad);
            });
        }
        // Depends on the place alone: a layout without a notice group still uses the longer
        // timetable.
        d = 2.3f;
    }
    Slide(bonusGroup, startPositionBonusGroup, finishPositionBonusGroup, 2.f * d + 0.3f);
    float e = 2.f * d + 0.6f;
    Pulse(bonusGroup, e + 0.2f, 0.9f);
    ShowContinue(2.f * e - 0.8f);
    if (_link.ads) {
        _link.ads->ShowBigNative();
        Weak<LevelFinishScreen> self(this);
        // The link is tested again when the timer fires, as the screen and its advertising service
        // are looked at 3 s after the request was planned.
        After(3.f, [self] {
            if (self && self->_link.ads) self->_link.ads->ShowInters2();
        });
    }
}

void LevelFinishScreen::ShowBonusGroups() {
    FirstActivation();
    if (view) view->SetActive(true);
    if (splashScreen) splashScreen->SetActive(true);
    Slide(coinsPrizeGroup, startPositionCoinsPrize, endPositionCoinsPrize, 0.2f, [this] {
        Swarm(coinsPrizeSource, coinsCounterTarget, [this] {
            if (_link.level) _link.level->OnCoinsPrizeCollect();
        });
    });
    Slide(coinsBonusGroup, startPositionCoinsBonus, endPositionCoinsBonus, 1.0f);
    Pulse(coinsBonusGroup, 1.5f, 0.95f);
    ShowContinue(6.5f);
    Log::Info("显示结算界面");
}

// _clicked is set before anything else, so repeated presses ask for one video. The viewed flags
// record the press, not a watched video: HideFinish reads them to avoid playing a further video
// after this one.
void LevelFinishScreen::BonusVideo(bool coins) {
    if (_clicked || _completed) return;
    _clicked = true;
    if (coins) {
        _bonusLevelRewardViewed = true;
        Log::Info("CollectingCoinsBonus");
    } else {
        _simpleLevelRewardViewed = true;
    }
    if (!_link.ads) return;
    // The service outlives the scene: the handler checks the screen is still there.
    Weak<LevelFinishScreen> self(this);
    _link.ads->ShowReward([self, coins](const std::string& code) {
        LevelFinishScreen* s = self.get();
        if (!s || s->_completed) return;
        // "1" means the video was watched. With another code the level completes at once, without
        // the bonus.
        if (code != "1") {
            s->CompleteLevel();  // OnAdsError
            return;
        }
        s->Swarm(coins ? s->coinsBonusSource : s->diamondBonusSource, coins ? s->coinsCounterTarget : s->diamondCounter,
                 [s, coins] {
                     // The continue button stays usable while the icons fly. If it completed the
                     // level in the meantime, the late arrival pays nothing.
                     if (s->_completed) return;
                     if (s->_link.level) {
                         if (coins)
                             s->_link.level->OnCoinsBonusCollect();
                         else
                             s->_link.level->OnDiamondsBonusCollect();
                     }
                     s->After(CompleteAfterBonus, [s] { s->CompleteLevel(); });
                 });
    });
}

void LevelFinishScreen::CollectingBonus() { BonusVideo(false); }

void LevelFinishScreen::CollectingCoinsBonus() { BonusVideo(true); }

// The flag is set before the controller is called, so a call that comes back here from
// OnCompleteLevel, or a later video report, returns at once.
void LevelFinishScreen::CompleteLevel() {
    if (_completed) return;
    _completed = true;
    for (Button* b : {bonusButton, continueButton})
        if (b) b->interactable = false;
    // The native card belongs to this screen: left up, it would lie over the treasure screen's
    // button or the next menu.
    if (_link.ads) _link.ads->HideBigNative();
    if (_link.level) _link.level->OnCompleteLevel();
}

bool LevelFinishScreen::IsContinueShown() const {
    // Asks for the whole hierarchy: an active button under a hidden parent counts as not shown.
    return continueButton && continueButton->gameObject()->activeInHierarchy();
}

void LevelFinishScreen::Deactivate() {
    if (view) view->SetActive(false);
}

// The continue button's action. Presses before a show or after completion are ignored.
void LevelFinishScreen::HideFinish() {
    if (!_shown || _completed) return;
    if (_bonus) {
        // A second press goes on at once: a video that never reports must not hold the player here.
        if (_bonusLevelRewardViewed || _leaveVideoRequested || !_link.ads) {
            CompleteLevel();
            return;
        }
        // The first press on a bonus level asks for a video and completes the level whatever code
        // it reports. If a second press has completed it already, the report stops at _completed.
        _leaveVideoRequested = true;
        Weak<LevelFinishScreen> self(this);
        _link.ads->ShowReward([self](const std::string&) {
            if (LevelFinishScreen* s = self.get()) s->CompleteLevel();
        });
        Log::Info("HideFinish");
        return;
    }
    // Both values are read before CompleteLevel hands control to the level controller, so they
    // describe the moment of the press even if completion changes the keys. The closing video is
    // skipped after a bonus press or with a full set of keys, and its result is not used.
    bool bonusPressed = _simpleLevelRewardViewed;
    bool threeKeys = _link.player && _link.player->Keys().Value() == PlayerController::MaxKeys;
    CompleteLevel();
    if (!threeKeys && !bonusPressed && _link.ads) _link.ads->ShowHiddenVideo([](const std::string&) {});
}

}  // namespace skylane
