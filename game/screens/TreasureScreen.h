#pragma once
// The treasure screen: the chest introduction, then the nine-chest game. Created by the screen
// switcher on first request; SetWorld and SetCompleteAction come right after, before it starts.
#include <functional>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/screens/ScreenLink.h"

namespace skylane {

class ChestIntroduction;
class ChestBonusGame;

class TreasureScreen : public engine::Component {
public:
    ChestIntroduction* introduction = nullptr;
    ChestBonusGame* chestBonusGame = nullptr;
    // Stage objects (camera, models) that live outside the canvas and go with the screen.
    std::vector<engine::Weak<engine::GameObject>> stageObjects;

    void Start() override;
    void OnDestroy() override;
    void SetWorld(const ScreenLink& link);
    void SetCompleteAction(std::function<void()> action);
    void OnIntroductionComplete();
    bool HasWorld() const { return _hasWorld; }

private:
    ScreenLink _link;
    bool _hasWorld = false;
};

}  // namespace skylane
