#pragma once
// The menu is up and the racers wait at the start; the race begins once the player is ready.
#include "game/flow/IState.h"

namespace skylane {

class WorldController;

class StartLoop : public IState {
public:
    explicit StartLoop(WorldController* worldController) : _worldController(worldController) {}
    void OnEnter() override;
    void OnExit() override;
    std::unique_ptr<IState> Update() override;

private:
    WorldController* _worldController;
};

}  // namespace skylane
