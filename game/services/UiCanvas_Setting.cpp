/*
 * Drives a settings panel that lives across scenes and stays inactive until OpenSettingPanel
 * arrives on the client bus. Waking registers the listener, wires the buttons and hides the panel;
 * each opening then redraws the signs from the stored settings. A click on a toggle or a language
 * changes the setting first and redraws its sign afterwards, so the signs keep no state of their
 * own. The game panel at the end just asks for a banner on one channel.
 */
#include "game/services/UiCanvas_Setting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Browser.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/localization/Localization.h"
#include "game/services/AppTool.h"
#include "game/services/EventManager.h"
#include "game/services/PylonSDKInterface.h"
#include "game/services/SDKManager.h"
#include "game/services/Version.h"

namespace skylane {
using namespace engine;

void UiCanvas_Setting::Awake() {
    EventManager::Instance().RegisterClientEventListener(ClientEventType::OpenSettingPanel, this);
    _close = BtnClose;
    if (BtnClose) BtnClose->onClick.AddListener([this] { OnClickClose(); });
    if (BtnToggleSound) BtnToggleSound->onClick.AddListener([this] { OnClickToggleSound(); });
    if (BtnToggleVertial) BtnToggleVertial->onClick.AddListener([this] { OnClickToggleVertial(); });
    if (BtnMoreGames) BtnMoreGames->onClick.AddListener([this] { OnClickMoreGames(); });
    // Each handler captures its own copy of the code, because the loop's reference ends with the
    // iteration.
    for (const LanguageChoice& choice : languages)
        if (choice.button) choice.button->onClick.AddListener([this, code = choice.code] { OnClickLanguage(code); });
    if (auto* group = GetComponent<CanvasGroup>()) group->alpha = 1.f;
    Runtime::DontDestroyOnLoad(gameObject());
    gameObject()->SetActive(false);
}

void UiCanvas_Setting::OnDestroy() {
    // Goes through the handle rather than BtnClose, since the button may already be gone; the
    // listener to drop captured this panel.
    if (Button* close = _close.get()) close->onClick.RemoveAllListeners();
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::OpenSettingPanel, this);
}

void UiCanvas_Setting::OnClientEventHandler(ClientEventType type, const ClientEventParams&) {
    if (type == ClientEventType::OpenSettingPanel) show();
}

// Redraws every sign, so a setting changed while the panel was hidden shows correctly.
void UiCanvas_Setting::show() {
    gameObject()->SetActive(true);
    Log::Info("show");
    ShowSound();
    ShowVertial();
    ShowLanguage();
}

void UiCanvas_Setting::ShowSound() {
    if (ObjSoundSign) ObjSoundSign->SetActive(AppTool::IsOpenSound());
}

void UiCanvas_Setting::ShowVertial() {
    if (ObjVertialSign) ObjVertialSign->SetActive(AppTool::IsOpenVertial());
}

// The setting is stored before the event goes out, so a listener that reads it back gets the new
// state. With sound on, a click stores false, hides the sign and dispatches CloseSound.
void UiCanvas_Setting::OnClickToggleSound() {
    if (AppTool::IsOpenSound()) {
        AppTool::SetSound(false);
        ShowSound();
        EventManager::Instance().DispatchClientEvent(ClientEventType::CloseSound);
    } else {
        AppTool::SetSound(true);
        ShowSound();
        EventManager::Instance().DispatchClientEvent(ClientEventType::OpenSound);
    }
}

void UiCanvas_Setting::OnClickToggleVertial() {
    AppTool::SetVertial(!AppTool::IsOpenVertial());
    ShowVertial();
}

void UiCanvas_Setting::ShowLanguage() {
    // At most the entries matching the current code are lit; if none matches, all signs go dark.
    for (const LanguageChoice& choice : languages)
        if (choice.sign) choice.sign->SetActive(choice.code == Localization::CurrentLanguage());
}

void UiCanvas_Setting::OnClickLanguage(const std::string& code) {
    // Choosing the language already in use skips both the change and the disk write.
    if (code != Localization::CurrentLanguage()) {
        Log::Info("Language: {}", code);
        Localization::ChangeLanguage(code);
        // On disk now: the next start opens in this language even if the game is killed.
        SettingsStore::Instance().Flush();
    }
    ShowLanguage();
}

std::string UiCanvas_Setting::MoreGamesUrl() const {
    // The default address serves only when the settings hold none under MoreGamesKey.
    return SettingsStore::Instance().GetString(MoreGamesKey, defaultMoreGamesUrl);
}

void UiCanvas_Setting::OnClickMoreGames() {
    const std::string url = MoreGamesUrl();
    // Without a configured address the channel shows its own page (the desktop only logs it).
    if (url.empty()) {
        PylonSDKInterface::Instance().OpenMoreGame();
        return;
    }
    Browser::OpenUrl(url);
}

// Only deactivates: the bus registration stays, so the next OpenSettingPanel brings the same panel
// back.
void UiCanvas_Setting::OnClickClose() { gameObject()->SetActive(false); }

void GamePanel::OnEnable() {
    // Runs at each enabling, yet the request goes unserved while the manager's banner gate is
    // still closed from an earlier one.
    if (Version::IsDouYin()) SDKManager::Instance()->ShowBanner("0");
}

}  // namespace skylane
