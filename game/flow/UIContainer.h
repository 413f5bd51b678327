#pragma once
// Holds the race scene's screens; the treasure screen is built from its template on first request.
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace skylane {

class LevelFinishScreen;
class GameplayScreen;
class MenuScreen;

class UIContainer : public engine::Component {
public:
    engine::GameObject* splashScreen = nullptr;
    skylane::LevelFinishScreen* levelFinishScreen = nullptr;
    skylane::GameplayScreen* gameplayScreen = nullptr;
    skylane::MenuScreen* menuScreen = nullptr;
    engine::Template treasureScreen;

    bool WantsUpdates() const override { return false; }

    skylane::LevelFinishScreen* LevelFinishScreen() const { return levelFinishScreen; }
    skylane::GameplayScreen* GameplayScreen() const { return gameplayScreen; }
    engine::GameObject* SplashScreen() const { return splashScreen; }
    skylane::MenuScreen* MenuScreen() const { return menuScreen; }
    engine::GameObject* CreateTreasureScreen();
    // The treasure screen made by CreateTreasureScreen, while it exists.
    engine::GameObject* ExistingTreasureScreen() const { return _created.get(); }

private:
    engine::Weak<engine::GameObject> _created;
};

}  // namespace skylane
