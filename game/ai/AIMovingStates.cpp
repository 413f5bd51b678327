/*
 * Implements the pacing states that hold a bot near the player. Constructors draw the random
 * limits and read the player's speed; entry then applies the cap, and each update measures both
 * racers, sets the throttle from the lead and either returns the state itself or builds the next
 * one. The distance helpers use the race calculator unchecked, so Measurable has to pass before
 * they are called.
 */
#include "game/ai/AIMovingStates.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/ai/AIInput.h"
#include "game/ai/BotConfiguration.h"
#include "game/race/CalculatorController.h"
#include "game/race/RacerController.h"
#include "game/race/RiderSystem.h"
#include "game/race/TrackController.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

// ---- shared ----

AIMovingState::AIMovingState(const AIInput& input)
    : _input(input), _player(input.PlayerRiderSystem()), _bot(input.BotRiderSystem()), _config(input.config) {}

// The current values are saved before the cap is overwritten, since exit relies on them. EntryCap
// is evaluated here rather than in the constructor, so a cap based on distances uses the positions
// at entry.
void AIMovingState::OnEnter(AIInput& input) {
    _originalMaxSpeed = input.GetMaxSpeed();
    _originalAcceleration = input.GetAcceleration();
    input.SetMaxSpeed(EntryCap(input));
    input.SetAcceleration(true);
}

void AIMovingState::OnExit(AIInput& input) {
    input.SetMaxSpeed(_originalMaxSpeed);
    input.SetAcceleration(_originalAcceleration);
}

// Without a registry both racers count as present; with one, both current ids must be in it.
bool AIMovingState::Measurable() const {
    const AIRace& race = _input.Race();
    if (!race.calculator || !_player || !_bot) return false;
    if (!race.racers) return true;
    return race.racers->HasRacer(_player->GetId()) && race.racers->HasRacer(_bot->GetId());
}

float AIMovingState::PlayerDistance() const { return _input.Race().calculator->CalculateDistance(_player->GetId()); }
float AIMovingState::BotDistance() const { return _input.Race().calculator->CalculateDistance(_bot->GetId()); }
float AIMovingState::BotProgress() const {
    return _input.Race().calculator->CalculateDistancePercent(_bot->GetId());
}
float AIMovingState::TrackDistance() const {
    return _input.Race().track ? _input.Race().track->GetTotalDistance() : 0.f;
}
float AIMovingState::PlayerMaxSpeed() const {
    return _player && _player->MoveAgent() ? _player->MoveAgent()->GetMaxSpeed() : 0.f;
}

// The comparison is strict: with a sight distance of 90, a lead of 89 keeps the throttle open and
// a lead of 90 closes it.
void AIMovingState::ApplyAccelerationRule(AIInput& input) const { input.SetAcceleration(input.NeedAcceleration(Lead())); }

// ---- opening ----

AIMovingBreakaway::AIMovingBreakaway(const AIInput& input) : AIMovingState(input) {
    const BreakawayConfig& c = _config->breakaway;
    _breakawaySpeed = Random::Range(c.minSpeedMultiplier, c.maxSpeedMultiplier) * PlayerMaxSpeed();
    _breakawayDistance = Random::Range(c.minDistance, c.maxDistance);
}

std::shared_ptr<IAIState> AIMovingBreakaway::Update(AIInput& input) {
    if (!Measurable()) return Self();
    ApplyAccelerationRule(input);
    if (BotProgress() >= _breakawayDistance) return input.MakeState<AIMovingAdaptiveFinishingState>(input);
    return Self();
}

// ---- adaptive finishing ----

AIMovingAdaptiveFinishingState::AIMovingAdaptiveFinishingState(const AIInput& input) : AIMovingState(input) {
    const AdaptiveFinishingConfig& c = _config->adaptiveFinishing;
    _playerMaxSpeed = PlayerMaxSpeed();
    _trackDistance = TrackDistance();
    _chasingDistance = Random::Range(c.minChasingDistance, c.maxChasingDistance);
    _slowSpeedMultiply = Random::Range(c.minSlowSpeedMultiplier, c.maxSlowSpeedMultiplier);
    _finishingSpeedMultiply = Random::Range(c.minFinishingSpeedMultiplier, c.maxFinishingSpeedMultiplier);
    _recalculateDistance = Random::Range(c.minRecalculateDistance, c.maxRecalculateDistance);
    _challenger = c.challenger;
}

// V cancels out of the ratio of times. With T = 1000, V = 50, the bot at 400, the player at 500
// and a factor of 1, the times are 12 and 10, so the cap is 60. If distances can't be measured,
// the cap is simply the factor times V.
float AIMovingAdaptiveFinishingState::CatchUpSpeed() const {
    const float v = _playerMaxSpeed;
    if (!Measurable() || v <= 0.f) return _slowSpeedMultiply * v;
    const float t = _trackDistance;
    const float db = BotDistance(), dp = PlayerDistance();
    // The times left at V for both, (T − d) / V. A player on (or past) the finish would make the
    // ratio blow up: the remaining player distance counts as at least one unit.
    float botTime = std::max(t - db, 0.f) / v;
    float playerTime = std::max(t - dp, 1.f) / v;
    return _slowSpeedMultiply * v * botTime / playerTime;
}

std::shared_ptr<IAIState> AIMovingAdaptiveFinishingState::Update(AIInput& input) {
    if (!Measurable()) return Self();
    ApplyAccelerationRule(input);
    // Positive when the player is in front. Only a player too far ahead ends this state; a bot far
    // in front stays in it.
    const float gap = PlayerDistance() - BotDistance();
    if (gap > _chasingDistance) {
        if (_challenger) return input.MakeState<AIMovingChallengerState>(input);
        return input.MakeState<AIMovingStaticFinishingState>(input, _playerMaxSpeed * _finishingSpeedMultiply);
    }
    // The cap is corrected once per state, the first time the two are close on either side: with a
    // limit of 20, a gap of 15 or -15 triggers it.
    if (!_isRecalculated && std::abs(gap) <= _recalculateDistance) {
        _isRecalculated = true;
        input.SetMaxSpeed(CatchUpSpeed());
    }
    return Self();
}

// ---- challenger ----

AIMovingChallengerState::AIMovingChallengerState(const AIInput& input) : AIMovingState(input) {
    const ChallengerConfig& c = _config->challenger;
    _playerMaxSpeed = PlayerMaxSpeed();
    const float p = Measurable() ? BotProgress() : 0.f;
    // The lower bound is the bot's present progress, so the end point is never drawn behind it. At
    // progress 0.7 with a configured maximum of 0.6, the range shrinks to 0.7 alone.
    _challengeDistance = Random::Range(p, std::max(p, c.maxChallengeDistance));
    _maxAheadDistance = Random::Range(c.minAheadDistance, c.maxAheadDistance);
    _aheadSpeed = _playerMaxSpeed * Random::Range(c.minAheadSpeedMultiplier, c.maxAheadSpeedMultiplier);
    _slowDownSpeed = _playerMaxSpeed * Random::Range(c.minSlowSpeedMultiplier, c.maxSlowSpeedMultiplier);
    _finishSpeed = _playerMaxSpeed * Random::Range(c.minFinishingSpeedMultiplier, c.maxFinishingSpeedMultiplier);
}

std::shared_ptr<IAIState> AIMovingChallengerState::Update(AIInput& input) {
    if (!Measurable()) return Self();
    ApplyAccelerationRule(input);
    if (BotProgress() >= _challengeDistance) return input.MakeState<AIMovingStaticFinishingState>(input, _finishSpeed);
    const float lead = Lead();
    // The bot keeps its entry cap until it first reaches the drawn lead. The flag then stays set,
    // so from the next tick on the cap follows the lead, even if the bot drops back.
    if (!_ahead) {
        if (lead >= _maxAheadDistance) {
            _ahead = true;
            input.SetMaxSpeed(_playerMaxSpeed);
        }
    } else {
        // Slower the further ahead; back at the player's speed once the lead is gone.
        float t = _maxAheadDistance > 0.f ? Mathf::Clamp01(lead / _maxAheadDistance) : 1.f;
        // For a player cap of 50, a slow speed of 40 and a lead of 30 out of 40, t is 0.75 and the
        // cap 42.5. A negative lead clamps to 0, giving 50.
        input.SetMaxSpeed(Mathf::Lerp(_playerMaxSpeed, _slowDownSpeed, t));
    }
    return Self();
}

// ---- final phases ----

AIMovingStaticFinishingState::AIMovingStaticFinishingState(const AIInput& input, float maxSpeed)
    : AIMovingState(input), _maxSpeed(maxSpeed) {}

std::shared_ptr<IAIState> AIMovingStaticFinishingState::Update(AIInput& input) {
    // The cap stays as set on entry; only the throttle still reacts to the lead.
    if (Measurable()) ApplyAccelerationRule(input);
    return Self();
}

AIMovingBombedState::AIMovingBombedState(const AIInput& input) : AIMovingState(input) {
    // Uses the player's actual speed at this moment, not the cap: at 40 the bot gets between 42
    // and 44.
    float playerSpeed = _player && _player->MoveAgent() ? _player->MoveAgent()->CurrentSpeed() : 0.f;
    _bombedSpeed = playerSpeed * Random::Range(MinSpeedFactor, MaxSpeedFactor);
}

// No throttle rule here, so the throttle opened on entry isn't closed by a long lead.
std::shared_ptr<IAIState> AIMovingBombedState::Update(AIInput&) { return Self(); }

}  // namespace skylane
