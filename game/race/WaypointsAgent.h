#pragma once
// Keeps the racer's forward speed and moves the mover straight at its target waypoint, turning it
// toward the mover's look-ahead direction; then shifts the move target sideways by the steering
// command. The player's cap is half the boosted maximum, raised to the full maximum while the player
// steers sideways or downward (the steering bonus, _maxSpeedMulty in [0, 0.5]).
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class WaypointsMover;
class JetControl;
class PlayerController;
// Whatever multiplies a racer's speed and its cap (the player's super speed pickup).
class ISpeedMultiplierSource {
public:
    virtual ~ISpeedMultiplierSource() = default;
    virtual float GetSuperSpeedMultiplier() const = 0;
};

class WaypointsAgent : public engine::Component {
public:
    static constexpr float PlayerIdleSpeed = 0.5f;
    static constexpr float PlayerDirectionToSpeedAcceleration = 0.5f;   // bonus gained per second
    static constexpr float PlayerDirectionToSpeedDeceleration = 0.05f;  // bonus lost per second

    float maxSpeed = 70.f;         // units/s
    float acceleration = 35.f;     // units/s²
    float deceleration = 20.f;     // units/s²
    float angularSpeed = 4.f;      // slerp factor per second toward the look-ahead rotation
    float sideMaxSpeed = 25.f;     // units/s of the move target across the track
    float sideDeceleration = 2.5f; // damping of the side velocity, per second
    engine::Transform* playerTarget = nullptr;
    engine::Transform* orientationTarget = nullptr;
    engine::Transform* orientationMover = nullptr;
    // Set on the player's racer template only: what marks an agent as the player's.
    bool playerRacer = false;

    void Awake() override;
    bool WantsUpdates() const override { return false; }

    void Move();

    engine::Transform* MoveTarget() const { return playerTarget; }
    engine::Transform* OrientationTarget() const { return orientationTarget; }
    engine::Transform* OrientationMover() const { return orientationMover; }
    skylane::WaypointsMover* WaypointsMover() const { return _mover; }
    skylane::JetControl* JetControl() const { return _jetControl; }
    int Waypoint() const;

    float GetMaxSpeed() const { return maxSpeed; }
    void SetMaxSpeed(float v) { maxSpeed = v; }
    float GetAcceleration() const { return acceleration; }
    void SetAcceleration(float v) { acceleration = v; }
    float CurrentSpeed() const { return _speed; }
    void SetCurrentSpeed(float v) { _speed = v; }
    engine::Vector3 CurrentDirection() const;
    void SetMaxSpeedMulty(float v) { _maxSpeedMulty = engine::Mathf::Clamp(v, 0.f, 0.5f); }
    float MaxSpeedMulty() const { return _maxSpeedMulty; }
    bool IsPlayer() const { return _isPlayer; }
    // The player's controller supplies the bought boosts; the world wires it when the race starts.
    void SetPlayerController(PlayerController* pc) { _playerController = pc; }
    // The player's power-ups (super speed multiplies the speed and its cap).
    void SetRiderPlayer(const ISpeedMultiplierSource* rider) { _riderPlayer = rider; }

private:
    float CalculateUpdatedSpeed(float speed, float max, float accel, float decel, bool accelerated);
    float CalculateAcceleration(float speed, float accel, float max);
    float GetPlayerMaxSpeed(float max, float superSpeed) const;
    float GetSpeedMulty() const { return _maxSpeedMulty + 0.5f; }
    void MovementForward();
    void MovementSide();
    float BoostSpeed() const;
    float BoostAcceleration() const;
    float SuperSpeedMultiplier() const;
    void ReportSpeedPercent(float percent);

    float _speed = 0.f;
    engine::Vector3 _sideVelocity{0.f};
    float _maxSpeedMulty = 0.f;
    skylane::WaypointsMover* _mover = nullptr;
    engine::Transform* _transform = nullptr;
    skylane::JetControl* _jetControl = nullptr;
    PlayerController* _playerController = nullptr;
    const ISpeedMultiplierSource* _riderPlayer = nullptr;
    bool _isPlayer = false;
};

}  // namespace skylane
