/*
 * Links a button's click to an analytics event. Start adds a click listener and keeps its number,
 * OnClick looks up the event by the object's current name and sends it through SDKManager, and
 * OnDestroy removes the listener again.
 */
#include "game/services/GameButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/services/CustomeEventName.h"
#include "game/services/SDKManager.h"

namespace skylane {

// Matches by substring and the first hit wins, so a name containing two of the parts gets the
// earlier event. Case matters.
std::string_view GameButton::EventFor(std::string_view name) {
    auto has = [name](std::string_view part) { return name.find(part) != std::string_view::npos; };
    if (has("HomeReturn_Bt")) return CustomeEventName::MainUI_show;
    if (has("StartGame_Bt")) return CustomeEventName::MainUI_Start_Click;
    if (has("SelectLv_Bt")) return CustomeEventName::MainUI_GameSel_Click;
    if (has("TiShi_Bt")) return CustomeEventName::promote_Vclick;
    if (has("GetAnswerTip_Bt")) return CustomeEventName::video_promote_Vclick;
    return {};
}

void GameButton::Start() {
    if (auto* button = GetComponent<engine::Button>()) _listener = button->onClick.AddListener([this] { OnClick(); });
}

void GameButton::OnDestroy() {
    // A value of -1 means no listener was added, as on an object without a Button.
    if (_listener < 0) return;
    if (auto* button = GetComponent<engine::Button>()) button->onClick.RemoveListener(_listener);
    _listener = -1;
}

void GameButton::OnClick() {
    const std::string_view event = EventFor(gameObject()->name);
    if (!event.empty()) SDKManager::Instance()->UmCustomeEvent(std::string(event));
}

}  // namespace skylane
