#pragma once
// The start menu, reduced to what the race needs: while it is shown, holding a finger on the screen
// for HoldToPlaySeconds starts the race.
#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"

namespace engine {
struct Finger;
}

namespace skylane {

class WorldController;

class MenuScreen : public engine::Component {
public:
    static constexpr float HoldToPlaySeconds = 0.25f;

    void Initialize(WorldController* worldController) { _worldController = worldController; }
    void ShowMenu();
    void HideMenu();
    bool IsShown() const { return _shown; }
    void Update() override;
    void OnDestroy() override;

private:
    void OnFinger(const engine::Finger& finger);
    WorldController* _worldController = nullptr;
    bool _shown = false;
    bool _holding = false;
    float _heldSeconds = 0.f;
    engine::rx::Disposable _fingers;
};

}  // namespace skylane
