/*
 * Moves an item to its attachment point, then parents it there; a missing point or item is
 * ignored.
 */
#include "game/character/CharacterEquipment.h"

namespace skylane {

void CharacterEquipment::Bind(engine::Transform* binding, engine::Transform* item) {
    if (!binding || !item) return;
    item->SetPositionAndRotation(binding->position(), binding->rotation());
    item->SetParent(binding, true);
}

}  // namespace skylane
