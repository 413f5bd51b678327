/*
 * Spawns the player's racer from a template at the start pose, or returns null when no template is
 * set.
 */
#include "game/level/PlayerFactory.h"

#include "engine/core/GameObject.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

RacerPresenter* PlayerFactory::Create(Transform* start, const Vector3& position) const {
    if (!player) return nullptr;
    GameObject* go = Instantiate(player, start->position(), start->rotation());
    auto* racer = go->GetComponent<RacerPresenter>();
    // Only the mover and the rider go to position; the root stays at the start pose.
    racer->Agent()->transform()->SetPosition(position);
    racer->System()->transform()->SetPosition(position);
    return racer;
}

}  // namespace skylane
