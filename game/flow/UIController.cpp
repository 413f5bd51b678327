/*
 * Translates the race's state changes into screens: the menu at the start, level progress during
 * the race, a finish screen after it. Initialize must run first, since the gameplay, menu and
 * finish screens are used without a null check.
 */
#include "game/flow/UIController.h"

#include "engine/core/GameObject.h"
#include "game/flow/UIContainer.h"
#include "game/screens/GameplayScreen.h"
#include "game/screens/LevelFinishScreen.h"
#include "game/screens/MenuScreen.h"

namespace skylane {

void UIController::Initialize(UIContainer* container, skylane::GameplayScreen* gameplay,
                              skylane::LevelFinishScreen* finish, engine::GameObject* splash,
                              skylane::MenuScreen* menu) {
    _uiContainer = container;
    _gameplayScreen = gameplay;
    _levelFinishScreen = finish;
    _splashScreen = splash;
    _menuScreen = menu;
}

engine::GameObject* UIController::TreasureScreen() {
    // Created on the first request and then reused; without a container the result is null.
    if (!_treasureScreen && _uiContainer) _treasureScreen = _uiContainer->CreateTreasureScreen();
    return _treasureScreen.get();
}

void UIController::OnEnterStartLoop() {
    _gameplayScreen->ShowLevelProgress(false);
    _menuScreen->ShowMenu();
}

void UIController::OnExitStartLoop() { _menuScreen->HideMenu(); }

void UIController::OnEnterCoreLoop() {
    // The splash screen is optional, unlike the others.
    if (_splashScreen) _splashScreen->SetActive(false);
    _gameplayScreen->ShowLevelProgress(true);
}

void UIController::OnExitCoreLoop() { _gameplayScreen->Unsubscribe(); }

void UIController::OnFinishCoreLoop(int place, int prize, int bonus) {
    _levelFinishScreen->ShowFinish(place, prize, bonus);
    _gameplayScreen->ShowLevelProgress(false);
}

// Same as the normal finish, except that a bonus race has no place to show.
void UIController::OnFinishBonusCoreLoop(int prize, int bonus) {
    _levelFinishScreen->ShowBonusFinish(prize, bonus);
    _gameplayScreen->ShowLevelProgress(false);
}

}  // namespace skylane
