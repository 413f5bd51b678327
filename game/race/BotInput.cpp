/*
 * Steers by giving JetControl a direction each frame once a first goal exists: Update times the
 * picks, GenerateGoal places the goal and AchieveGoal aims at it. Awake must run first, since it
 * caches the pointers they use.
 */
#include "game/race/BotInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/race/JetControl.h"

namespace skylane {
using namespace engine;

void BotInput::Awake() {
    _jetControl = GetComponent<JetControl>();
    _transform = transform();
}

void BotInput::Update() {
    _elapsedTime += Time::DeltaTime();
    // The threshold is redrawn every frame, so waits lean toward the short end: at 2 s elapsed,
    // each frame already has a two in three chance of a new goal.
    float threshold = Random::Range(_minTimeWait, _maxTimeWait);
    if (_elapsedTime >= threshold) {
        _goal = GenerateGoal(_minTargetDistance, _maxTargetDistance);
        _elapsedTime = 0.f;
    }
    if (_goal) AchieveGoal(*_goal);
}

Vector3 BotInput::GenerateGoal(float nearDistance, float farDistance) const {
    float d = Random::Range(nearDistance, farDistance);
    Vector2 u = Random::InsideUnitCircle();
    return {u.x * _randomRadius, u.y * _randomRadius, _transform->position().z + d};
}

void BotInput::AchieveGoal(const Vector3& goal) {
    Vector3 pos = _transform->position();
    Vector3 n = Vec3::Normalize(goal - pos);
    float angle = Vec3::Angle(pos, goal);
    _jetControl->SetDirection(angle > _minAngle ? Vector3(n.x, n.y, 0.f) : Vector3(0.f));
}

}  // namespace skylane
