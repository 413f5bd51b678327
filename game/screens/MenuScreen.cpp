#include "game/screens/MenuScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/flow/WorldController.h"

namespace skylane {
using namespace engine;

void MenuScreen::ShowMenu() {
    _shown = true;
    _holding = false;
    _heldSeconds = 0.f;
    if (!_fingers) _fingers = Input::OnFingerUpdate().Subscribe([this](const Finger& f) { OnFinger(f); });
}

void MenuScreen::HideMenu() {
    _shown = false;
    if (_fingers) _fingers->Dispose();
    _fingers.reset();
}

void MenuScreen::OnDestroy() { HideMenu(); }

void MenuScreen::OnFinger(const Finger& finger) {
    if (finger.Up) {
        _holding = false;
        _heldSeconds = 0.f;
    } else {
        _holding = true;
    }
}

void MenuScreen::Update() {
    if (!_shown || !_holding || !_worldController) return;
    _heldSeconds += Time::UnscaledDeltaTime();
    if (_heldSeconds >= HoldToPlaySeconds) _worldController->ReadyToStart();
}

}  // namespace skylane
