/*
 * Moves the ring to one randomly drawn position on waking; an empty list or a null entry leaves it
 * in place.
 */
#include "game/pickups/TrickRing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace skylane {

void TrickRing::Awake() {
    if (positions.empty()) return;
    _chosen = engine::Random::Range(0, (int)positions.size());
    if (engine::Transform* p = positions[(size_t)_chosen]) transform()->SetPosition(p->position());
}

}  // namespace skylane
