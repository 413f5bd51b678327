/*
 * Turns finger events into JetControl commands while the component is enabled.
 */
#include "game/race/PlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/race/JetControl.h"

namespace skylane {
using namespace engine;

void PlayerInput::Awake() { _jetControl = GetComponent<JetControl>(); }

void PlayerInput::OnEnable() {
    _subscription = Input::OnFingerUpdate().Subscribe([this](const Finger& f) { OnFingerUpdate(f); });
}

void PlayerInput::OnDisable() {
    // The callback captures `this`, so the subscription must not outlive the component.
    if (_subscription) _subscription->Dispose();
    _subscription.reset();
}

void PlayerInput::OnFingerUpdate(const Finger& finger) {
    if (finger.Down || finger.Up) {
        _jetControl->SetAcceleration(finger.Down);
        // Clears the last drag so it does not carry into the next press.
        _jetControl->SetDirection(Vector3(0.f));
        return;
    }
    // The command is not clamped here: a scaled movement of 5 gives 2.
    _jetControl->SetDirection(Vector3(finger.ScaledDelta.x / NormalOffset, finger.ScaledDelta.y / NormalOffset, 0.f));
}

}  // namespace skylane
