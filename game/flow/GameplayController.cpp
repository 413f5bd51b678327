/*
 * Polls the current state from an every-frame subscription and replaces it when it hands back a
 * successor. Stop ends the polling only; the current state gets no OnExit from it.
 */
#include "game/flow/GameplayController.h"

#include "engine/rx/Observable.h"

namespace skylane {

GameplayController::~GameplayController() { Stop(); }

void GameplayController::Start(std::unique_ptr<IState> state) {
    Switch(std::move(state));
    _disposable.Add(engine::rx::Observable::EveryUpdate().Subscribe([this](int64_t) { Update(); }));
}

void GameplayController::Stop() { _disposable.Dispose(); }

void GameplayController::Switch(std::unique_ptr<IState> state) {
    if (_currentState) _currentState->OnExit();
    // _currentState still holds the old state here, so CurrentState() called inside OnEnter
    // returns the previous one.
    state->OnEnter();
    _currentState = std::move(state);
}

void GameplayController::Update() {
    if (!_currentState) return;
    if (auto next = _currentState->Update()) Switch(std::move(next));
}

}  // namespace skylane
