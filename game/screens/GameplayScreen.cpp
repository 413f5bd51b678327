/*
 * Feeds the race display from the player's observable values and moves the speed cap marker and
 * steering hint every frame. Initialize stores the link that the other methods read, so it comes
 * before Subscribe and ShowLevelProgress. Subscribed values arrive through the Set methods, while
 * the cap is polled in Update as long as the progress is shown. Trick popups are reused from a
 * small stock in which an inactive object is a free one.
 */
#include "game/screens/GameplayScreen.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/screens/Formatter.h"
#include "game/screens/ImageCounter.h"
#include "game/screens/KeysCounter.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/TextCounter.h"
#include "game/screens/TextPopupAnimation.h"

namespace skylane {
using namespace engine;

void GameplayScreen::Awake() {
    for (UIAnimation* g : {&levelProgress, &speedProgressGroup, &bombContainerGroup, &keysContainerGroup}) g->Prepare();
    if (steeringHint) steeringHint->SetActive(false);
}

void GameplayScreen::Initialize(const ScreenLink& link) {
    _link = link;
    if (_link.player) UpdateResources(_link.player);
}

// Puts the balances in directly, without needing a subscription. The player must not be null;
// Initialize checks that before calling.
void GameplayScreen::UpdateResources(PlayerController* player) {
    if (keysCounter) keysCounter->SetCount(player->Keys().Value(), true);
    if (coinsCounter) coinsCounter->SetCountForce(player->Coins().Value());
    if (diamondsCounter) diamondsCounter->SetCountForce(player->Diamonds().Value());
}

// Called with true at the start of a race and false at its end. Without a level in the link it
// counts as a normal race: all groups come in, the level label keeps its text and no hint is
// shown.
void GameplayScreen::ShowLevelProgress(bool show) {
    _progressShown = show;
    bool bonus = _link.level && _link.level->IsBonusLevel();
    if (show) {
        if (level) {
            if (bonus)
                level->text.assign(1, '+');
            else if (_link.level)
                level->text = fmt::format("{}", _link.level->GetLevel());
        }
        if (!bonus) {
            bombContainerGroup.Show(Ease::OutQuad);
            speedProgressGroup.Show(Ease::OutQuad);
            keysContainerGroup.Show(Ease::OutQuad);
        }
        levelProgress.Show(Ease::OutQuad);
        // The first level teaches the speed cap.
        _hintWanted = !bonus && _link.level && _link.level->GetLevel() == 1 && _link.speedCap;
        // The open time starts from zero, so an earlier race cannot shorten the hint of this one.
        _hintOpenSeconds = 0.f;
    } else {
        _hintWanted = false;
        // Only active groups are hidden, so after a bonus level the three groups that never came
        // in do not play a hiding animation.
        for (UIAnimation* g : {&speedProgressGroup, &levelProgress, &bombContainerGroup, &keysContainerGroup})
            if (g->IsActive()) g->Hide(Ease::OutQuad);
    }
    // Serves both branches: the hint appears only if it is wanted, and hiding the progress also
    // removes it.
    if (steeringHint) steeringHint->SetActive(_hintWanted);
}

// The handlers hold a plain pointer to this screen, so Unsubscribe has to run before it goes away,
// as OnDestroy does. Call Unsubscribe before subscribing to another player too: the value handlers
// are added on each call, and only the trick handler is guarded against a second one.
void GameplayScreen::Subscribe(PlayerController* player) {
    if (!player) return;
    _disposable.Add(player->Place().Subscribe([this](const int& n) { SetPlace(n); }));
    _disposable.Add(player->Progress().Subscribe([this](const float& p) { SetProgress(p); }));
    _disposable.Add(player->Coins().Subscribe([this](const int& n) { SetCoins(n); }));
    _disposable.Add(player->Diamonds().Subscribe([this](const int& n) { SetDiamonds(n); }));
    _disposable.Add(player->CurrentSpeed().Subscribe([this](const float& s) { SetCurrentSpeed(s); }));
    _disposable.Add(player->BombCount().Subscribe([this](const int& n) { SetBombCount(n); }));
    _disposable.Add(player->Keys().Subscribe([this](const int& n) { SetKeys(n); }));
    if (_link.subscribeTricks && !_tricks) _tricks = _link.subscribeTricks([this] { OnTrickCollided(); });
}

void GameplayScreen::Unsubscribe() {
    if (_tricks) _tricks->Dispose();
    // Emptied as well as disposed, because Subscribe takes a new trick subscription only when this
    // is empty.
    _tricks.reset();
    _disposable.Clear();
}

const std::string& GameplayScreen::PlaceToOrdinal(int n) { return Formatter::PlaceToOrdinal(n); }

void GameplayScreen::SetPlace(int n) {
    // The check for empty text lets a first place of 0 through, since _place also starts at 0.
    // Repeated places skip the formatting; a change to 2 gives "2nd".
    if (n == _place && !_placeText.empty()) return;
    _place = n;
    _placeText = fmt::format("{}{}", n, PlaceToOrdinal(n));
    if (place) place->text = _placeText;
}

void GameplayScreen::SetProgress(float p) {
    _progress = p;
    // Sets the bar without raising the slider's change event, as this is display and not input.
    if (progress) progress->SetValueWithoutNotify(p);
}

void GameplayScreen::SetCoins(int n) {
    // A balance the counter already holds, for example from UpdateResources, is not set again.
    if (coinsCounter && n != coinsCounter->Count()) coinsCounter->SetCount(n);
}

void GameplayScreen::SetDiamonds(int n) {
    if (diamondsCounter && n != diamondsCounter->Count()) diamondsCounter->SetCount(n);
}

void GameplayScreen::SetCurrentSpeed(float s) {
    if (speedSlide) speedSlide->SetValueWithoutNotify(s);
}

void GameplayScreen::SetBombCount(int n) {
    if (bombCounter) bombCounter->SetCount(n);
}

void GameplayScreen::SetKeys(int n) {
    if (keysCounter) keysCounter->SetCount(n, false);
}

void GameplayScreen::ShowPrize(GameObject* popup) {
    Text* t = popup->GetComponentInChildren<Text>(true);
    if (!t) return;
    // Without a player the default prize is shown.
    const int prize = _link.player ? _link.player->GetTrickPrize() : PlayerController::TrickPrize;
    char buf[16];
    // Writes into a stack buffer, so no temporary string is made. The longest int with its plus
    // sign takes 12 characters, within the 15 allowed. No terminator is needed, as the label is
    // assigned from the range up to the returned end.
    const auto end = fmt::format_to_n(buf, sizeof buf - 1, "+{}", prize).out;
    t->text.assign(buf, end);
}

// Adds to the stock on each call rather than filling it up to count, so two calls with 3 leave 6
// popups. Without a template nothing is made.
void GameplayScreen::PreparePopups(int count) {
    if (!popupTrickPrizeAnimation) return;
    _popups.reserve(_popups.size() + (size_t)count);
    for (int i = 0; i < count; ++i) {
        GameObject* popup = Instantiate(popupTrickPrizeAnimation, transform());
        if (!popup) return;
        if (auto* pop = popup->GetComponent<TextPopupAnimation>()) pop->reusable = true;
        ShowPrize(popup);  // laid out with the screen at its real length, so showing it grows nothing
        popup->SetActive(false);
        _popups.push_back(popup);
    }
}

void GameplayScreen::OnTrickCollided() {
    ScreenKit::PlaySound(GameSound::GameCoinPickup);
    if (!popupTrickPrizeAnimation) return;
    GameObject* popup = nullptr;
    TextPopupAnimation* pop = nullptr;
    // There is no list of popups in use: the first inactive one is free, and it can be taken again
    // once it has been deactivated. With three made ahead, a fourth trick while all are showing
    // finds none.
    for (GameObject* p : _popups)
        if (!p->activeSelf()) {
            popup = p;
            pop = p->GetComponent<TextPopupAnimation>();
            break;
        }
    if (popup) {
        popup->transform()->SetAsLastSibling();  // over an older popup still rising
        popup->SetActive(true);
    } else {
        popup = Instantiate(popupTrickPrizeAnimation, transform());  // more tricks at once than made ahead
    }
    // Written again at each trick, since the player's prize may differ from the one at the
    // screen's build.
    ShowPrize(popup);
    // Only a popup from the stock is started by hand. For one just instantiated pop is still null,
    // and that popup does not join the stock.
    if (pop) pop->Play();
}

// Every type other than Diamond gets the coin icon.
Transform* GameplayScreen::GetCurrencyTransform(ResourceType type) const {
    return type == ResourceType::Diamond ? diamondsIcon : coinsIcon;
}

bool GameplayScreen::IsHintShown() const { return steeringHint && steeringHint->activeInHierarchy(); }

void GameplayScreen::SetCap(float cap) {
    // _shownCap starts at -1, outside the bar, so the first cap of 0 or more is always applied;
    // after that an unchanged cap leaves the anchors alone.
    if (cap == _shownCap) return;
    _shownCap = cap;
    // Both x anchors move together, so the marker sits at that fraction of the bar: a cap of 0.5
    // puts it in the middle. The shade below moves only its left anchor, so it stretches from the
    // cap to its fixed right edge.
    if (speedCapMarker) speedCapMarker->anchorMin.x = speedCapMarker->anchorMax.x = cap;
    if (speedCapShade) speedCapShade->anchorMin.x = cap;
}

void GameplayScreen::Update() {
    if (!_progressShown || !_link.speedCap) return;
    float cap = _link.speedCap();
    SetCap(cap);
    if (!_hintWanted || !steeringHint) return;
    // Unscaled time keeps the hint's timing in real seconds when the game's time scale changes.
    float dt = Time::UnscaledDeltaTime();
    _hintClock += dt;
    // Counts only unbroken time: one second at 0.95 followed by a frame at 0.8 falls back to 0,
    // and the full 1.5 seconds are needed again.
    _hintOpenSeconds = cap >= HintOpenCap ? _hintOpenSeconds + dt : 0.f;
    if (_hintOpenSeconds >= HintDoneSeconds) {
        // Learned for this race: the hint goes, the marker keeps telling.
        _hintWanted = false;
        steeringHint->SetActive(false);
        return;
    }
    // The hint breathes, and turns green as the cap opens.
    float s = 1.f + 0.03f * Mathf::Sin(_hintClock * 2.f * Mathf::PI / 1.4f);
    // The scale swings between 0.97 and 1.03 once every 1.4 seconds.
    steeringHint->transform()->SetLocalScale({s, s, 1.f});
    if (steeringHintText) {
        // A cap of 0.5 gives 0 and white; 0.75 gives 0.5 and the colour (0.65, 1, 0.75); a full
        // cap gives (0.3, 1, 0.5).
        float open = Mathf::InverseLerp(0.5f, 1.f, cap);
        steeringHintText->color = Color(1.f - 0.7f * open, 1.f, 1.f - 0.5f * open, 1.f);
    }
}

}  // namespace skylane
