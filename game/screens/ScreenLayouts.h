#pragma once
// The layouts of the race screens: each builds its screen's object under `parent` as a canvas of
// its own, with the screen component's fields pointing into the tree and its buttons bound (every
// button plays the click sound).
#include "engine/core/Runtime.h"

namespace engine {
class Transform;
}

namespace skylane {

class MenuScreen;
class GameplayScreen;
class LevelFinishScreen;

struct ScreenLayouts {
    // Canvas orders: the balances of the race display stay above the finish and treasure backdrops,
    // where the prizes go.
    static constexpr int MenuOrder = 0, FinishOrder = 1, TreasureOrder = 1, GameplayOrder = 2;
    static MenuScreen* BuildMenuScreen(engine::Transform* parent);
    static GameplayScreen* BuildGameplayScreen(engine::Transform* parent);
    static LevelFinishScreen* BuildLevelFinishScreen(engine::Transform* parent);
    // The treasure screen template (built on first request).
    static engine::Template TreasureScreenTemplate();
    // A white floating text that rises and fades (refusals over a button), and the burst of rings
    // over something just bought or upgraded.
    static engine::Template FloatingTextTemplate(float size);
    static engine::Template RingBurstTemplate();
    // Flying prize icons.
    static engine::Template CoinIconTemplate();
    static engine::Template DiamondIconTemplate();
};

}  // namespace skylane
