/*
 * Turns held keys and the stick into down, move and up events of one simulated finger, with
 * `_down` remembering its state so that a press or release is sent once.
 */
#include "game/race/KeyFinger.h"

#include "engine/input/Input.h"
#include "game/race/PlayerInput.h"

namespace skylane {
using namespace engine;

Vector2 KeyFinger::Steering() {
    auto held = [](Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.f : 0.f; };
    Vector2 v{held(Key::Right, Key::D) - held(Key::Left, Key::A), held(Key::Up, Key::W) - held(Key::Down, Key::S)};
    v += Vector2(Input::GetAxis(Axis::LeftX), Input::GetAxis(Axis::LeftY));
    // A key and the stick can add up to 2, so each axis is held to one full press.
    return {Mathf::Clamp(v.x, -1.f, 1.f), Mathf::Clamp(v.y, -1.f, 1.f)};
}

void KeyFinger::OnDisable() {
    // Lifts a finger still held when the component is disabled, or the throttle would stay open.
    if (_down) Input::SimulateFingerUp(FingerId);
    _down = false;
}

void KeyFinger::Update() {
    const Vector2 steer = Steering();
    const bool wanted = Input::GetKey(Key::Space) || steer != Vector2(0.f);
    if (wanted && !_down) {
        // Where the autoplay's finger rests too: below the top panels, above the bottom buttons.
        _position = {Input::ScreenWidth() * 0.5f, Input::ScreenHeight() * 0.35f};
        Input::SimulateFingerDown(FingerId, _position);
        _down = true;
        // The press gets an update of its own because PlayerInput zeroes the steering on a down
        // event; dragging starts with the next one.
        return;
    }
    if (!wanted && _down) {
        Input::SimulateFingerUp(FingerId);
        _down = false;
        return;
    }
    if (!_down || steer == Vector2(0.f)) return;
    const float scale = Input::ScalingFactor() > 0.f ? Input::ScalingFactor() : 1.f;
    _position += steer * (strength * PlayerInput::NormalOffset / scale);
    Input::SimulateFingerMove(FingerId, _position);
}

}  // namespace skylane
