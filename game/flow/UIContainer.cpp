/*
 * Instantiates the treasure screen under this object; each call makes another, and _created
 * follows the latest.
 */
#include "game/flow/UIContainer.h"

#include "engine/core/GameObject.h"

namespace skylane {

engine::GameObject* UIContainer::CreateTreasureScreen() {
    if (!treasureScreen) return nullptr;
    engine::GameObject* go = engine::Instantiate(treasureScreen, transform());
    _created = go;
    return go;
}

}  // namespace skylane
