/*
 * Shows the menu and holds the racers at the start, then hands over to CoreLoop once the world
 * reports ready. OnExit mirrors OnEnter call for call.
 */
#include "game/flow/StartLoop.h"

#include "game/flow/CoreLoop.h"
#include "game/flow/UIController.h"
#include "game/flow/WorldController.h"
#include "game/race/RacerController.h"
#include "game/screens/GameplayScreen.h"

namespace skylane {

void StartLoop::OnEnter() {
    _worldController->UIController()->OnEnterStartLoop();
    _worldController->RacerController()->OnEnterStartLoop();
    // Paired with Unsubscribe in OnExit, so this subscription ends before the next state enters.
    _worldController->UIController()->GameplayScreen()->Subscribe(_worldController->PlayerController());
}

void StartLoop::OnExit() {
    _worldController->UIController()->OnExitStartLoop();
    _worldController->RacerController()->OnExitStartLoop();
    _worldController->UIController()->GameplayScreen()->Unsubscribe();
}

std::unique_ptr<IState> StartLoop::Update() {
    if (_worldController->IsReadyToStart()) return std::make_unique<CoreLoop>(_worldController);
    return nullptr;
}

}  // namespace skylane
