/*
 * Keeps the first breaker to wake as the shared instance, turns off collisions between debris and
 * racers, and tallies the fragments each explosion makes.
 */
#include "game/pickups/SimpleMeshExploder.h"

#include "engine/core/GameObject.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/pickups/MeshDestroy.h"

namespace skylane {
using namespace engine;

void SimpleMeshExploder::Awake() {
    if (!_instance.get()) _instance = this;
    const int racer = LayerMask::NameToLayer("Racer");
    if (racer >= 0) Physics::IgnoreLayerCollision(MeshDestroy::DebrisLayer(), racer, true);
}

void SimpleMeshExploder::OnDestroy() {
    // A second breaker never took the slot, so its destruction must not empty it.
    if (_instance.get() == this) _instance = nullptr;
}

int SimpleMeshExploder::Explode(Transform* target) {
    if (!target) return 0;
    const int n = MeshDestroy::Break(target->gameObject(), {cutCascades, explodeForce});
    _fragmentsMade += n;
    return n;
}

}  // namespace skylane
