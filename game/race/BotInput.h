#pragma once
// A wandering input: every 1 to 2.5 s it picks a random goal 100 to 120 units further along the
// world's z axis, within 15 units of that axis, and steers toward it.
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class JetControl;

class BotInput : public engine::Component {
public:
    void Awake() override;
    void Update() override;
    const std::optional<engine::Vector3>& Goal() const { return _goal; }
    float ElapsedTime() const { return _elapsedTime; }

private:
    engine::Vector3 GenerateGoal(float nearDistance, float farDistance) const;
    void AchieveGoal(const engine::Vector3& goal);

    JetControl* _jetControl = nullptr;
    engine::Transform* _transform = nullptr;
    float _elapsedTime = 0.f;
    float _minTimeWait = 1.f;   // s
    float _maxTimeWait = 2.5f;  // s
    float _randomRadius = 15.f;
    float _minTargetDistance = 100.f;
    float _maxTargetDistance = 120.f;
    float _minAngle = 0.3f;     // degrees
    std::optional<engine::Vector3> _goal;
};

}  // namespace skylane
