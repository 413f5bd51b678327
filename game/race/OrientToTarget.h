#pragma once
// Turns the rider's visual root to the mover's heading, always pitched 60° forward (15°..80° in all)
// and banked up to 30° toward the orientation target.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class WaypointsAgent;

class OrientToTarget : public engine::Component {
public:
    float rotatingSpeed = 8.f;                  // nlerp factor per second
    engine::Transform* orientationRoot = nullptr;

    void Awake() override;
    bool WantsUpdates() const override { return false; }

    engine::Transform* GetOrientationRoot() const { return orientationRoot; }
    void UpdateOrientation();
    engine::Quaternion LookRotation() const;
    engine::Quaternion SideRotation(const engine::Quaternion& look) const;

private:
    void Bind();
    static float AngleDifference(float a) { return a > 180.f ? a - 360.f : a; }
    engine::Transform* _transform = nullptr;
    engine::Transform* _orientationTarget = nullptr;
    WaypointsAgent* _waypointsAgent = nullptr;
};

}  // namespace skylane
