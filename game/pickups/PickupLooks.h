#pragma once
// The models of the pickups and of the player's power-up effects. Each pickup has a silhouette of
// its own: a coin is an upright disc, the magnet a horseshoe with silver poles, the force field a
// bubble around a core with an orbit ring, super speed a pair of chevrons pointing ahead, the bomb
// a black ball with a burning fuse, the key a bow, a shaft and a bit. A pickup's root carries its
// trigger, its rigid body and its Collectible.
#include "engine/core/Runtime.h"
#include "game/pickups/CollectibleType.h"

namespace skylane {

struct PickupLooks {
    static constexpr float TriggerRadius = 1.2f;  // units: the pickups' touch radius

    static engine::Template Pickup(CollectibleType type);
    // The bomb stuck on a bombed bot (its spark blinks).
    static engine::Template StuckBomb();
    // Adds the model of a kind under parent (no physics).
    static void AddModel(CollectibleType type, engine::Transform* parent);
    // The player's effect objects, each a child of the rider: the magnet shell, the force-field
    // shell (both hidden at first) and the super-speed particle stream (stopped).
    static engine::GameObject* MagnetShell(engine::Transform* rider);
    static engine::GameObject* ForceFieldShell(engine::Transform* rider);
    static engine::GameObject* SpeedStream(engine::Transform* rider);
    // A glowing runway piece (the road units laid before the winners' platform).
    static engine::Template RoadUnit(float width, float length);
};

}  // namespace skylane
