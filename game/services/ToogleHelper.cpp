/*
 * Keeps one selected flag and derives the visible buttons and mark from it. A click flips the
 * flag, redraws, then announces the new state; SetSelected redraws without announcing anything.
 */
#include "game/services/ToogleHelper.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/services/EventManager.h"

namespace skylane {

void ToogleHelper::Start() {
    if (!BtnToggle) return;
    // BtnToggle is a plain pointer, so a weak handle is kept to let OnDestroy skip a button that
    // was destroyed first.
    _wired = BtnToggle;
    _listener = BtnToggle->onClick.AddListener([this] { OnClickBtnToggle(); });
}

void ToogleHelper::OnDestroy() {
    if (engine::Button* b = _wired.get()) b->onClick.RemoveListener(_listener);
}

void ToogleHelper::SetSelected(bool selected) {
    IsSelected = selected;
    ShowToggle();
}

void ToogleHelper::ShowToggle() {
    if (BtnClaim) BtnClaim->SetActive(IsSelected);
    if (BtnClose) BtnClose->SetActive(!IsSelected);
    if (ObjSign) ObjSign->SetActive(IsSelected);
}

void ToogleHelper::OnClickBtnToggle() {
    IsSelected = !IsSelected;
    ShowToggle();
    EventManager::Instance().DispatchClientEvent(IsSelected ? ClientEventType::SelectVideo
                                                            : ClientEventType::SelectNoVideo);
}

}  // namespace skylane
