#pragma once
// The race's state machine: asks its state once per frame for the next one and switches
// (old OnExit, then new OnEnter, in the same frame).
#include <memory>

#include "engine/rx/Disposable.h"
#include "game/flow/IState.h"

namespace skylane {

class GameplayController {
public:
    ~GameplayController();
    void Start(std::unique_ptr<IState> state);
    void Stop();
    IState* CurrentState() const { return _currentState.get(); }

private:
    void Switch(std::unique_ptr<IState> state);
    void Update();

    std::unique_ptr<IState> _currentState;
    engine::rx::CompositeDisposable _disposable;
};

}  // namespace skylane
