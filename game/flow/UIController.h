#pragma once
// Shows and hides the race screens as the loops begin, end and the player finishes.
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace skylane {

class UIContainer;
class GameplayScreen;
class LevelFinishScreen;
class MenuScreen;

class UIController {
public:
    void Initialize(UIContainer* container, skylane::GameplayScreen* gameplay, skylane::LevelFinishScreen* finish,
                    engine::GameObject* splash, skylane::MenuScreen* menu);

    skylane::GameplayScreen* GameplayScreen() const { return _gameplayScreen; }
    skylane::LevelFinishScreen* LevelFinishScreen() const { return _levelFinishScreen; }
    engine::GameObject* SplashScreen() const { return _splashScreen; }
    skylane::MenuScreen* MenuScreen() const { return _menuScreen; }
    // Created on the first request; the same instance afterwards while it exists.
    engine::GameObject* TreasureScreen();

    void OnEnterStartLoop();
    void OnExitStartLoop();
    void OnEnterCoreLoop();
    void OnExitCoreLoop();
    void OnFinishCoreLoop(int place, int prize, int bonus);
    void OnFinishBonusCoreLoop(int prize, int bonus);

private:
    UIContainer* _uiContainer = nullptr;
    skylane::GameplayScreen* _gameplayScreen = nullptr;
    skylane::LevelFinishScreen* _levelFinishScreen = nullptr;
    engine::GameObject* _splashScreen = nullptr;
    skylane::MenuScreen* _menuScreen = nullptr;
    engine::Weak<engine::GameObject> _treasureScreen;
};

}  // namespace skylane
