#pragma once
// Hides its own object: the end of the toast's animation calls DeActive.
#include "engine/core/Component.h"
#include "engine/tasks/Tasks.h"

namespace skylane {

class HidePanel : public engine::Component {
public:
    float showSeconds = 1.8f;  // how long the toast stays before it hides
    bool WantsUpdates() const override { return false; }
    void DeActive();
    // (Re)starts the wait that ends in DeActive.
    void Restart();
    void OnDestroy() override { _wait.Stop(); }

private:
    engine::TaskHandle _wait;
};

}  // namespace skylane
