#pragma once
// A bot's sideways steering: it heads for a random point of the track's cross-section 50 ahead,
// rests a random while once it is there, then picks a new one. While its sensor sees an obstacle
// it steers for the advised free lane instead.
#include "engine/math/Mathf.h"
#include "game/ai/IAIState.h"

namespace engine {
class Transform;
}

namespace skylane {

class ObstacleAvoidance;

class AISkillState : public IAIState {
public:
    static constexpr float MaxHeight = 6.f;
    static constexpr float MaxWidth = 8.f;
    static constexpr float TargetAhead = 50.f;      // how far ahead the random target lies
    static constexpr float AvoidAhead = 100.f;      // how far ahead the advised lane is pushed
    static constexpr float TargetDeadZone = 3.f;
    static constexpr float AvoidDeadZone = 0.03f;

    AISkillState(float minSilenceDuration, float maxSilenceDuration);

    std::shared_ptr<IAIState> Update(AIInput& input) override;
    void OnExit(AIInput& input) override;
    void OnEnter(AIInput& input) override;

    engine::Vector3 TargetPoint() const;
    const engine::Vector3& CurrentTarget() const { return _currentTarget; }
    bool OnTarget() const { return _onTarget; }
    bool Avoiding() const { return _avoiding; }
    float SilenceDuration() const { return _silenceDuration; }
    float SilenceTargetDuration() const { return _silenceTargetDuration; }

private:
    void PickTarget();

    engine::Vector3 _currentTarget{0.f};  // x sideways, y vertical
    engine::Transform* _targetTransform = nullptr;
    engine::Transform* _moveTransform = nullptr;
    float _minSilenceDuration;
    float _maxSilenceDuration;
    float _silenceTargetDuration = 0.f;
    float _silenceDuration = 0.f;
    bool _onTarget = false;
    bool _avoiding = false;
    ObstacleAvoidance* _avoidance = nullptr;
};

}  // namespace skylane
