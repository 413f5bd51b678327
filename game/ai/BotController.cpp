/*
 * Shares the driving work out over calls, with separate round-robin cursors for moving and skill
 * over one list of inputs. Initialize must precede Subscribe, which uses the stored controller.
 */
#include "game/ai/BotController.h"

#include "engine/core/GameObject.h"
#include "game/ai/AIInput.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {

void BotController::Initialize(RacerController* racers) {
    _racerController = racers;
    CollectBots();
}

void BotController::CollectBots() {
    _bots.clear();
    _botsInputs.clear();
    // Racers without an AIInput are skipped, and both lists grow together, so one index means the
    // same bot in each.
    for (RacerPresenter* racer : _racerController->GetAllRacers())
        if (auto* ai = racer->Agent()->GetComponent<AIInput>()) {
            _bots.push_back(racer);
            _botsInputs.push_back(ai);
        }
}

void BotController::Subscribe() {
    _disposable.Add(_racerController->ObserveCountChanged().Subscribe([this](const int&) { CollectBots(); }));
}

void BotController::Unsubscribe() { _disposable.Clear(); }

void BotController::UpdateMoving() {
    if (_botsInputs.empty()) return;
    // The remainder is taken on reading because the list may have shrunk since: a cursor of 5 with
    // 3 bots serves index 2.
    int i = _currentBotInputMoving % (int)_botsInputs.size();
    _botsInputs[(size_t)i]->UpdateMovingState();
    _currentBotInputMoving = i + 1;
}

void BotController::UpdateSkill() {
    if (_botsInputs.empty()) return;
    int i = _currentBotInputSkill % (int)_botsInputs.size();
    _botsInputs[(size_t)i]->UpdateSkillState();
    _currentBotInputSkill = i + 1;
}

}  // namespace skylane
