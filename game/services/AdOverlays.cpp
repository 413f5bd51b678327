/*
 * Drives the mock advertisements from the client bus: an overlay registers in Awake, hides itself,
 * and then opens or closes on its events. Opening starts a countdown that Update runs down in
 * unscaled time, and the close button stays hidden until it ends. A click and a closing event both
 * go through the virtual OnClickClose, which the rewarded video overrides to report its reward
 * before hiding.
 */
#include "game/services/AdOverlays.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/localization/Localization.h"
#include "game/services/AppTool.h"
#include "game/services/EventManager.h"
#include "game/services/SDKManager.h"

namespace skylane {
using namespace engine;

void AdOverlay::Awake() {
    for (ClientEventType t : Events()) EventManager::Instance().RegisterClientEventListener(t, this);
    if (Transform* close = transform()->Find(ClosePath)) BtnClose = close->gameObject()->GetComponent<Button>();
    _close = BtnClose;
    if (auto* group = GetComponent<CanvasGroup>()) group->alpha = 1.f;
    if (AppTool::IsFirstIntoGame) Runtime::DontDestroyOnLoad(gameObject());
    Hide();
}

void AdOverlay::OnDestroy() {
    // The bus keeps raw pointers, so each event registered in Awake is given back here.
    for (ClientEventType t : Events()) EventManager::Instance().UnRegisterClientEventListener(t, this);
}

bool AdOverlay::IsShown() const { return gameObject()->activeSelf(); }

void AdOverlay::OnClientEventHandler(ClientEventType type, const ClientEventParams&) {
    const std::vector<ClientEventType> events = Events();
    if (type == events.front())
        show();
    else if (IsShown())
        OnClickClose();
}

void AdOverlay::show() {
    gameObject()->SetActive(true);
    if (LogsShow()) Log::Info("show");
    _left = closeAfterSeconds;
    // No real count is -1, so the first ShowCountdown after opening writes the label.
    _shownSecond = -1;
    if (Button* close = _close.get()) {
        // Cleared first, so opening twice in a row still leaves one listener.
        close->onClick.RemoveAllListeners();
        close->onClick.AddListener([this] { OnClickClose(); });
        close->gameObject()->SetActive(_left <= 0.f);
    }
    ShowCountdown();
}

void AdOverlay::Update() {
    if (_left <= 0.f) return;
    _left -= Time::UnscaledDeltaTime();
    if (_left <= 0.f) {
        _left = 0.f;
        if (Button* close = _close.get()) close->gameObject()->SetActive(true);
    }
    ShowCountdown();
}

void AdOverlay::ShowCountdown() {
    if (!countdownText) return;
    // Rounded up: 4.2 s left reads 5, and 0 comes only when the time is up.
    const int seconds = (int)std::ceil(_left);
    countdownText->gameObject()->SetActive(seconds > 0);
    if (seconds == _shownSecond) return;
    _shownSecond = seconds;
    countdownText->text = std::to_string(seconds) + " " + Localization::GetString("Ad.CloseIn");
}

void AdOverlay::OnClickClose() {
    if (Button* close = _close.get()) close->onClick.RemoveAllListeners();
    Hide();
}

void AdOverlay::Hide() { gameObject()->SetActive(false); }

namespace {
std::vector<UiCanvas_Banner*>& Banners() {
    static std::vector<UiCanvas_Banner*> banners;
    return banners;
}
}  // namespace

void UiCanvas_Banner::Awake() {
    Banners().push_back(this);
    AdOverlay::Awake();
}

void UiCanvas_Banner::OnDestroy() {
    // AnyShown dereferences these pointers, so a banner must leave the list before it is gone.
    std::erase(Banners(), this);
    AdOverlay::OnDestroy();
}

bool UiCanvas_Banner::AnyShown() {
    for (const UiCanvas_Banner* b : Banners())
        if (b->IsShown()) return true;
    return false;
}

void UiCanvas_RewardVideo::OnClickClose() {
    // Listeners go before the callback, so a further click cannot claim the same reward; show()
    // adds one for the next opening.
    if (Button* close = CloseButton()) close->onClick.RemoveAllListeners();
    SDKManager::Instance()->RewardVideoCallBack();
    Hide();
}

}  // namespace skylane
