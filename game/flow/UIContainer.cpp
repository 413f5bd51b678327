#include "game/flow/UIContainer.h"

#include "engine/core/GameObject.h"

namespace skylane {

engine::GameObject* UIContainer::CreateTreasureScreen() {
    if (!treasureScreen) return nullptr;
    return engine::Instantiate(treasureScreen, transform());
}

}  // namespace skylane
