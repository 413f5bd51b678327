#pragma once
// Which waypoint the racer's mover heads for, when it switches to the next one and which way it
// looks through the coming bends (blending toward up to four waypoints ahead within faceDistance).
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace skylane {

class WaypointController;
struct Corridor;

class WaypointsMover : public engine::Component {
public:
    float switchDistance = 10.f;  // units: radius at which the target waypoint advances
    float faceDistance = 35.f;    // units: radius within which the look-ahead turns to the next waypoint

    void Awake() override;
    bool WantsUpdates() const override { return false; }

    void Initialize(WaypointController* waypoints) { _waypointController = waypoints; }
    WaypointController* GetWaypointController() const { return _waypointController; }
    int GetWaypoint() const { return _currentWaypoint; }

    void Move();
    void Finished() { _isFinished = true; }
    bool IsFinish() const { return _isFinished; }
    bool IsStopMoving() const;
    engine::Vector3 MovementDirection() const;
    engine::Vector3 RotatingDirection() const;
    // The corridor of the stretch the mover is flying (that of its target waypoint).
    Corridor CurrentCorridor() const;

private:
    static constexpr float FinishRadius = 5.f;
    bool OnDestination() const { return CheckDestination(_transform->position(), switchDistance); }
    bool OnFinishDestination() const;
    bool CheckDestination(const engine::Vector3& position, float radius) const;
    void IncrementWaypoint();
    engine::Vector3 SmoothDirection(int index, const engine::Vector3& direction, const engine::Vector3& pos) const;
    engine::Vector3 DirectionToWaypoint(const engine::Vector3& position, int index) const;

    WaypointController* _waypointController = nullptr;
    int _currentWaypoint = 0;
    engine::Transform* _transform = nullptr;
    bool _isFinished = false;
};

}  // namespace skylane
