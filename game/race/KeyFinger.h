#pragma once
// Desktop steering that leaves the phone's touch alone: the keyboard and a game controller move one
// virtual finger, the same kind of finger a touch screen reports, so the player's input reads it as
// it reads a real one. The finger is down while the throttle key (Space, a controller's A or right
// trigger) or a steering key is held; the arrows/WASD (or the stick) drag it, one full press moving
// it by NormalOffset scaled pixels a frame — a steering command of 1.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class KeyFinger : public engine::Component {
public:
    static constexpr int FingerId = 990;  // apart from the mouse (-1), touches (0..) and autoplay (77..)
    float strength = 1.f;                 // steering command of a held key

    void Update() override;
    void OnDisable() override;

    // The steering direction the keys and the stick ask for this frame (x right, y up).
    static engine::Vector2 Steering();
    bool IsDown() const { return _down; }

private:
    bool _down = false;
    engine::Vector2 _position{0.f};
};

}  // namespace skylane
