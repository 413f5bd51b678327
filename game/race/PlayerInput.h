#pragma once
// Touch steering for the player's racer: a finger touching down opens the throttle, a finger lifting
// closes it, and the finger's scaled movement of the frame divided by NormalOffset is the command.
#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"

namespace engine {
struct Finger;
}

namespace skylane {

class JetControl;

class PlayerInput : public engine::Component {
public:
    static constexpr float NormalOffset = 2.5f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

    void OnFingerUpdate(const engine::Finger& finger);

private:
    JetControl* _jetControl = nullptr;
    engine::rx::Disposable _subscription;
};

}  // namespace skylane
