#pragma once
// The finished race reloads the scene; the machine stays here until the scene is gone.
#include "game/flow/IState.h"

namespace skylane {

class PauseLoop : public IState {
public:
    void OnEnter() override;
    void OnExit() override {}
    std::unique_ptr<IState> Update() override { return nullptr; }
};

}  // namespace skylane
