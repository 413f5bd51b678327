/*
 * Sets a bot up for a race and runs its two state machines. Initialize gathers the race data,
 * checks that the bot can be driven, and starts the opening moving state and a silent skill state.
 * Each tick asks the running state for its successor and switches only when a different object
 * comes back. Until setup has succeeded there are no states, so ticks do nothing.
 */
#include "game/ai/AIInput.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/ai/AIMovingStates.h"
#include "game/ai/AISkillState.h"
#include "game/ai/BotConfiguration.h"
#include "game/ai/ObstacleAvoidance.h"
#include "game/race/RaceContext.h"
#include "game/progression/PlayerController.h"
#include "game/race/JetControl.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

void AIInput::Awake() { FindPartners(); }

void AIInput::FindPartners() {
    _jetControl = GetComponent<JetControl>();
    _agent = GetComponent<skylane::WaypointsAgent>();
    _avoidance = GetComponent<skylane::ObstacleAvoidance>();
    _racerPresenter = gameObject()->GetComponentInParent<RacerPresenter>(true);
}

void AIInput::Initialize(RiderSystem* riderSystem) {
    AIRace race;
    IRaceContext* wc = riderSystem ? riderSystem->Race() : nullptr;
    if (!wc) {
        Log::Error("AIInput {}: no world controller; the bot is not driven", gameObject()->name);
        return;
    }
    race.calculator = wc->Calculator();
    race.track = wc->Track();
    race.racers = wc->Racers();
    race.farClipDistance = wc->FarClipDistance();
    if (PlayerController* pc = wc->Player()) {
        race.playerBoostAcceleration = pc->GetBoostAcceleration();
        if (auto* player = pc->Player<RacerPresenter>()) race.player = player->System();
    }
    // Without a racer from the player controller, the registered racers are searched for the one
    // flagged as the player.
    if (!race.player)
        for (RacerPresenter* r : wc->Racers()->GetAllRacers())
            if (r->IsPlayer()) race.player = r->System();
    Initialize(riderSystem, race);
}

void AIInput::Initialize(RiderSystem* riderSystem, const AIRace& race) {
    _race = race;
    _riderSystem = riderSystem;
    // With the default clip distance of 300 this gives 90 units.
    _maxDistanceFromPlayer = race.farClipDistance * MaxDistanceFarClipMulti;
    FindPartners();
    _playerRiderSystem = race.player;
    if (!config || !_agent || !_jetControl || !_playerRiderSystem || !_playerRiderSystem->MoveAgent()) {
        Log::Error("AIInput {}: missing its configuration, agent, jet control or the player; the bot is not driven",
                   gameObject()->name);
        return;
    }
    // Built only after the check above, because its constructor reads the configuration and the
    // player's agent.
    auto opening = MakeState<AIMovingBreakaway>(*this);
    skylane::WaypointsAgent* playerAgent = _playerRiderSystem->MoveAgent();
    float drawn = playerAgent->GetAcceleration() * race.playerBoostAcceleration *
                  Random::Range(MinBotAccelerationDraw, MaxBotAccelerationDraw);
    // The draw can raise the bot's own acceleration but never lower it: a player at 10 with boost
    // 1.5 and a draw of 0.8 gives 12, yet a bot already at 14 keeps 14.
    _agent->SetAcceleration(std::max(drawn, _agent->GetAcceleration()));
    SwitchMovingState(opening);
    SwitchingSkillState(MakeState<AISkillState>(MinSilenceDuration, MaxSilenceDuration));
}

// Exit must run before enter: the old state puts back the cap and throttle it found, and the new
// one saves those. In the other order the old state's cap would be saved as the original.
void AIInput::SwitchMovingState(std::shared_ptr<IAIState> state) {
    if (_movingState) _movingState->OnExit(*this);
    _movingState = std::move(state);
    if (_movingState) _movingState->OnEnter(*this);
}

void AIInput::SwitchingSkillState(std::shared_ptr<IAIState> state) {
    if (_skillState) _skillState->OnExit(*this);
    _skillState = std::move(state);
    if (_skillState) _skillState->OnEnter(*this);
}

void AIInput::UpdateMovingState() {
    if (!_movingState) return;
    ++_movingTicks;
    std::shared_ptr<IAIState> next = _movingState->Update(*this);
    // A bomb hit overrides whatever the state chose. The cast lets a running bombed state through,
    // so it isn't rebuilt with a new speed every tick.
    if (_racerPresenter && _racerPresenter->IsBombed() && !dynamic_cast<AIMovingBombedState*>(next.get()))
        next = MakeState<AIMovingBombedState>(*this);
    if (next != _movingState) SwitchMovingState(std::move(next));
}

void AIInput::UpdateSkillState() {
    if (!_skillState) return;
    ++_skillTicks;
    std::shared_ptr<IAIState> next = _skillState->Update(*this);
    if (next != _skillState) SwitchingSkillState(std::move(next));
}

void AIInput::SetAcceleration(bool on) { _jetControl->SetAcceleration(on); }
bool AIInput::GetAcceleration() const { return _jetControl->IsAccelerated(); }
void AIInput::SetMaxSpeed(float v) { _agent->SetMaxSpeed(v); }
float AIInput::GetMaxSpeed() const { return _agent->GetMaxSpeed(); }
void AIInput::SetDirection(const Vector3& d) { _jetControl->SetDirection(d); }
Vector3 AIInput::GetDirection() const { return _jetControl->GetDirection(); }

}  // namespace skylane
