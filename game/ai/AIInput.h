#pragma once
// A bot's driver. Two independent state machines: the moving state sets the speed cap and whether
// the bot accelerates (its pace is set relative to the player), the skill state steers it sideways
// toward random points ahead and around obstacles. Both are ticked from outside, one bot per tick.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "game/ai/AIStateBlocks.h"

namespace skylane {

class JetControl;
class WaypointsAgent;
class RiderSystem;
class RacerPresenter;
class CalculatorController;
class TrackController;
class RacerController;
class ObstacleAvoidance;
class IAIState;
struct BotConfiguration;

// What a bot's AI reads of the race around it.
struct AIRace {
    CalculatorController* calculator = nullptr;
    TrackController* track = nullptr;    // total track distance
    RacerController* racers = nullptr;   // who is registered right now
    RiderSystem* player = nullptr;       // the player's rider system
    float farClipDistance = 300.f;       // the race camera's
    float playerBoostAcceleration = 1.f; // the player's bought acceleration factor
};

class AIInput : public engine::Component {
public:
    static constexpr float MaxDistanceFarClipMulti = 0.3f;
    static constexpr float MinBotAccelerationDraw = 0.8f;
    static constexpr float MaxBotAccelerationDraw = 0.99f;
    static constexpr float MinSilenceDuration = 2.f;
    static constexpr float MaxSilenceDuration = 10.f;

    const BotConfiguration* config = nullptr;

    void Awake() override;
    bool WantsUpdates() const override { return false; }

    // Reads the race from the bot's world controller.
    void Initialize(RiderSystem* riderSystem);
    // The same for a race assembled without a full world.
    void Initialize(RiderSystem* riderSystem, const AIRace& race);

    void UpdateMovingState();
    void UpdateSkillState();
    void SwitchMovingState(std::shared_ptr<IAIState> state);
    void SwitchingSkillState(std::shared_ptr<IAIState> state);
    // A new state for this bot, in the bot's own state blocks.
    template <typename T, typename... A>
    std::shared_ptr<T> MakeState(A&&... a) {
        return std::allocate_shared<T>(AIStateAllocator<T>(_stateBlocks), std::forward<A>(a)...);
    }

    // Accelerate unless the bot leads the player by the sight distance or more.
    bool NeedAcceleration(float lead) const { return lead < _maxDistanceFromPlayer; }
    void SetAcceleration(bool on);
    bool GetAcceleration() const;
    void SetMaxSpeed(float v);
    float GetMaxSpeed() const;
    void SetDirection(const engine::Vector3& d);
    engine::Vector3 GetDirection() const;
    skylane::WaypointsAgent* WaypointsAgent() const { return _agent; }
    skylane::ObstacleAvoidance* ObstacleAvoidance() const { return _avoidance; }
    void SetConfiguration(const BotConfiguration* c) { config = c; }

    IAIState* MovingState() const { return _movingState.get(); }
    IAIState* SkillState() const { return _skillState.get(); }
    RacerPresenter* Presenter() const { return _racerPresenter; }
    RiderSystem* BotRiderSystem() const { return _riderSystem; }
    RiderSystem* PlayerRiderSystem() const { return _playerRiderSystem; }
    const AIRace& Race() const { return _race; }
    float MaxDistanceFromPlayer() const { return _maxDistanceFromPlayer; }
    // How many ticks each state machine has had (diagnostics).
    int MovingTicks() const { return _movingTicks; }
    int SkillTicks() const { return _skillTicks; }

private:
    void FindPartners();

    JetControl* _jetControl = nullptr;
    skylane::WaypointsAgent* _agent = nullptr;
    // The running state, the one replacing it and the skill state fit with room to spare.
    std::shared_ptr<AIStateBlocks> _stateBlocks = std::make_shared<AIStateBlocks>(6);
    std::shared_ptr<IAIState> _movingState, _skillState;
    skylane::ObstacleAvoidance* _avoidance = nullptr;
    RacerPresenter* _racerPresenter = nullptr;
    RiderSystem* _riderSystem = nullptr;
    RiderSystem* _playerRiderSystem = nullptr;
    AIRace _race;
    float _maxDistanceFromPlayer = 0.f;
    int _movingTicks = 0;
    int _skillTicks = 0;
};

}  // namespace skylane
