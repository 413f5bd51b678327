/*
 * Sits on the rider body and joins the agent that moves along the track, the race context and the
 * animated character. Awake and Start find the components, Initialize stores the id and the race,
 * and Update passes steering from the agent's jet control to the character. moveAgent has to be
 * set before Initialize, the target getters or an obstacle hit, since they dereference it.
 */
#include "game/race/RiderSystem.h"

#include "engine/core/GameObject.h"
#include "game/race/FollowTarget.h"
#include "game/race/JetControl.h"
#include "game/race/OrientToTarget.h"
#include "game/race/RiderAnimation.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

void RiderSystem::Awake() {
    _orientator = GetComponent<skylane::OrientToTarget>();
    _followTarget = GetComponent<skylane::FollowTarget>();
    _racerSkinner = GetComponent<IRiderAnimation>();
}

void RiderSystem::Start() {
    // The character is built under the body after this component, on its visual root.
    if (!_racerSkinner) _racerSkinner = gameObject()->GetComponentInChildren<IRiderAnimation>(true);
}

void RiderSystem::Update() {
    if (!_racerSkinner || !moveAgent || !moveAgent->JetControl()) return;
    const Vector3 d = Vec3::Normalize(moveAgent->JetControl()->GetDirection());
    _racerSkinner->SetDirection(d.x, d.y);
}

void RiderSystem::Initialize(int id, IRaceContext* race) {
    _id = id;
    _race = race;
    _moveAgentTransform = moveAgent->transform();
    _riderTransform = transform();
}

Transform* RiderSystem::MoveTarget() const { return moveAgent->MoveTarget(); }
Transform* RiderSystem::OrientationTarget() const { return moveAgent->OrientationTarget(); }
Transform* RiderSystem::OrientationMover() const { return moveAgent->OrientationMover(); }

void RiderSystem::OnPlayerCollidedWithObstacle(float speedStop, float distance) {
    // CurrentDirection points from the mover to its target waypoint, so its negative leads back.
    // Mover and body shift by the same vector, which keeps their spacing; a speed of 70 with
    // speedStop 0.5 drops to 35.
    Vector3 back = Vec3::Normalize(-moveAgent->CurrentDirection());
    moveAgent->SetCurrentSpeed(moveAgent->CurrentSpeed() * speedStop);
    Transform* mover = moveAgent->transform();
    mover->SetPosition(mover->position() + back * distance);
    transform()->SetPosition(transform()->position() + back * distance);
}

}  // namespace skylane
