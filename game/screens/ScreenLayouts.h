#pragma once
// The layouts of the race screens: each builds its screen's object under `parent` as a canvas of
// its own, with the screen component's fields pointing into the tree and its buttons bound.
namespace engine {
class Transform;
}

namespace skylane {

class MenuScreen;
class GameplayScreen;
class LevelFinishScreen;

struct ScreenLayouts {
    // Canvas orders: the race display lowest, the finish screen on top.
    static constexpr int GameplayOrder = 0, MenuOrder = 1, FinishOrder = 2;
    static MenuScreen* BuildMenuScreen(engine::Transform* parent);
    static GameplayScreen* BuildGameplayScreen(engine::Transform* parent);
    static LevelFinishScreen* BuildLevelFinishScreen(engine::Transform* parent);
};

}  // namespace skylane
