#pragma once
// The bots' pace: each moving state sets the speed cap and the throttle relative to the player.
// Opening (breakaway) → adaptive finishing → challenger (for challenger kinds) → static finishing;
// a bombed racer ends in the bombed state for good. States draw their numbers when created.
//
// Distances follow the racers' current ids (a racer knocked aside comes back under a new id), and a
// tick taken while the bot or the player is out of the registry changes nothing: their distance is
// unknown then, not zero.
#include <memory>

#include "game/ai/IAIState.h"

namespace skylane {

class RiderSystem;
struct AIRace;
struct BotConfiguration;

class AIMovingState : public IAIState {
public:
    // Entry saves the agent's cap and throttle, writes this state's cap and opens the throttle;
    // exit writes the saved values back.
    void OnEnter(AIInput& input) override;
    void OnExit(AIInput& input) override;

protected:
    explicit AIMovingState(const AIInput& input);
    virtual float EntryCap(AIInput& input) = 0;

    bool Measurable() const;
    float PlayerDistance() const;
    float BotDistance() const;
    float BotProgress() const;
    float Lead() const { return BotDistance() - PlayerDistance(); }
    float TrackDistance() const;
    float PlayerMaxSpeed() const;
    void ApplyAccelerationRule(AIInput& input) const;

    const AIInput& _input;
    RiderSystem* _player;
    RiderSystem* _bot;
    const BotConfiguration* _config;
    float _originalMaxSpeed = 0.f;
    bool _originalAcceleration = false;
};

class AIMovingBreakaway : public AIMovingState {
public:
    explicit AIMovingBreakaway(const AIInput& input);
    std::shared_ptr<IAIState> Update(AIInput& input) override;
    float BreakawaySpeed() const { return _breakawaySpeed; }
    float BreakawayDistance() const { return _breakawayDistance; }

protected:
    float EntryCap(AIInput&) override { return _breakawaySpeed; }

private:
    float _breakawaySpeed;
    float _breakawayDistance;  // progress fraction
};

class AIMovingAdaptiveFinishingState : public AIMovingState {
public:
    explicit AIMovingAdaptiveFinishingState(const AIInput& input);
    std::shared_ptr<IAIState> Update(AIInput& input) override;
    // slow × V × (T − db) / (T − dp): a factor of 1 brings the bot to the finish together with a
    // player who flies at V from now on.
    float CatchUpSpeed() const;
    float ChasingDistance() const { return _chasingDistance; }
    float SlowSpeedMultiply() const { return _slowSpeedMultiply; }
    float FinishingSpeedMultiply() const { return _finishingSpeedMultiply; }
    float RecalculateDistance() const { return _recalculateDistance; }
    bool IsRecalculated() const { return _isRecalculated; }

protected:
    float EntryCap(AIInput&) override { return CatchUpSpeed(); }

private:
    float _playerMaxSpeed;
    float _trackDistance;
    float _chasingDistance;
    float _slowSpeedMultiply;
    float _finishingSpeedMultiply;
    float _recalculateDistance;
    bool _challenger;
    bool _isRecalculated = false;
};

class AIMovingChallengerState : public AIMovingState {
public:
    explicit AIMovingChallengerState(const AIInput& input);
    std::shared_ptr<IAIState> Update(AIInput& input) override;
    float ChallengeDistance() const { return _challengeDistance; }
    float MaxAheadDistance() const { return _maxAheadDistance; }
    float AheadSpeed() const { return _aheadSpeed; }
    float SlowDownSpeed() const { return _slowDownSpeed; }
    float FinishSpeed() const { return _finishSpeed; }
    bool Ahead() const { return _ahead; }

protected:
    float EntryCap(AIInput&) override { return _aheadSpeed; }

private:
    float _playerMaxSpeed;
    float _challengeDistance;  // progress fraction
    float _maxAheadDistance;
    float _aheadSpeed;
    float _slowDownSpeed;
    float _finishSpeed;
    bool _ahead = false;
};

class AIMovingStaticFinishingState : public AIMovingState {
public:
    AIMovingStaticFinishingState(const AIInput& input, float maxSpeed);
    std::shared_ptr<IAIState> Update(AIInput& input) override;
    float MaxSpeed() const { return _maxSpeed; }

protected:
    float EntryCap(AIInput&) override { return _maxSpeed; }

private:
    float _maxSpeed;
};

class AIMovingBombedState : public AIMovingState {
public:
    static constexpr float MinSpeedFactor = 1.05f;
    static constexpr float MaxSpeedFactor = 1.1f;
    explicit AIMovingBombedState(const AIInput& input);
    std::shared_ptr<IAIState> Update(AIInput& input) override;
    float BombedSpeed() const { return _bombedSpeed; }

protected:
    float EntryCap(AIInput&) override { return _bombedSpeed; }

private:
    float _bombedSpeed;
};

}  // namespace skylane
