#pragma once
// The watch-a-video toggle of the consumables popup: selected shows the claim button and the check
// mark, unselected the close button. Each switch is announced on the bus as SelectVideo or
// SelectNoVideo (the popup shows "+5" or "+1").
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace skylane {

class ToogleHelper : public engine::Component {
public:
    engine::GameObject* BtnClaim = nullptr;
    engine::GameObject* BtnClose = nullptr;
    engine::Button* BtnToggle = nullptr;
    engine::GameObject* ObjSign = nullptr;
    bool IsSelected = false;

    void Start() override;
    void OnDestroy() override;
    bool GetIsSelected() const { return IsSelected; }
    // The popup counts its openings once and hands the answer here when it shows.
    void SetSelected(bool selected);
    void ShowToggle();
    void OnClickBtnToggle();

private:
    engine::Weak<engine::Button> _wired;
    int _listener = 0;
};

}  // namespace skylane
