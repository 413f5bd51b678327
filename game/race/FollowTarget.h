#pragma once
// Chases the agent's move target: the rider body flies toward the orientation target at the agent's
// speed, faster (up to half of chaseSpeedMultiply's extra) when it lags beyond half of
// dumpingDistance, slower and finally waiting when it has run ahead of the target.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace engine {
class Rigidbody;
}

namespace skylane {

class WaypointsAgent;
class RiderSystem;

class FollowTarget : public engine::Component {
public:
    float dumpingDistance = 6.f;     // units: lag at which the chase response is fully on
    float chaseSpeedMultiply = 1.6f;  // speed factor for catching up

    void Awake() override;
    bool WantsUpdates() const override { return false; }

    void RecalculateVelocity();
    void UpdatePhysics();
    const engine::Vector3& Velocity() const { return _velocity; }
    // The pure chase rule, for a body at p chasing target with heading f toward orientation point o.
    engine::Vector3 UpdateVelocityRelativelyToDistance(const engine::Vector3& targetPosition) const;

private:
    void Bind();
    engine::Rigidbody* _rigidbody = nullptr;
    engine::Transform* _transform = nullptr;
    engine::Vector3 _velocity{0.f};
    WaypointsAgent* _agent = nullptr;
    engine::Transform* _target = nullptr;
    engine::Transform* _orientationTarget = nullptr;
};

}  // namespace skylane
