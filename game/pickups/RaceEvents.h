#pragma once
// Joins the race's controllers to the class-wide pickup, trick and crash notifications; each
// returned disposable leaves them again.
#include "engine/rx/Disposable.h"

namespace skylane {

class PlayerController;
class LevelController;

struct RaceEvents {
    // Collectible's six notifications and the trick notification, to the player controller's handlers.
    static engine::rx::Disposable JoinPlayer(PlayerController& player);
    // ObstacleAttribute::OnPlayerDamaged to the level controller's crash count.
    static engine::rx::Disposable JoinLevel(LevelController& level);
    // Zeroes the race counters (pickups, obstacle hits and breaks, bombs) for a new race.
    static void ResetCounters();
};

}  // namespace skylane
