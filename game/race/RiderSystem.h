#pragma once
// The rider body's hub: ties the body to its waypoint agent, carries the racer id and the observable
// place, pushes the racer back along the track when it hits an obstacle, and every frame feeds the
// normalized steering command to the character's lean.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/rx/ReactiveProperty.h"

namespace skylane {

class WaypointsAgent;
class IRaceContext;
class OrientToTarget;
class FollowTarget;
class IRiderAnimation;

class RiderSystem : public engine::Component {
public:
    WaypointsAgent* moveAgent = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Initialize(int id, IRaceContext* race);
    int GetId() const { return _id; }
    engine::rx::ReactiveProperty<int>& Place() { return _place; }
    int GetPlace() const { return _place.Value(); }
    void SetPlace(int place) { _place.SetValue(place); }

    WaypointsAgent* MoveAgent() const { return moveAgent; }
    engine::Transform* MoveTarget() const;
    engine::Transform* OrientationTarget() const;
    engine::Transform* OrientationMover() const;
    engine::Transform* Rider() const { return _riderTransform ? _riderTransform : transform(); }
    IRaceContext* Race() const { return _race; }
    skylane::OrientToTarget* OrientToTarget() const { return _orientator; }
    skylane::FollowTarget* FollowTarget() const { return _followTarget; }
    // The character on this body (its skinner); null on a body without one.
    IRiderAnimation* RacerSkinner() const { return _racerSkinner; }

    // An obstacle hit: the agent's speed is scaled by speedStop, the mover and the body are moved
    // distance units straight back toward where they came from.
    void OnPlayerCollidedWithObstacle(float speedStop, float distance);

private:
    int _id = -1;
    engine::rx::ReactiveProperty<int> _place{0};
    engine::Transform* _moveAgentTransform = nullptr;
    engine::Transform* _riderTransform = nullptr;
    IRaceContext* _race = nullptr;
    skylane::OrientToTarget* _orientator = nullptr;
    skylane::FollowTarget* _followTarget = nullptr;
    IRiderAnimation* _racerSkinner = nullptr;
};

}  // namespace skylane
