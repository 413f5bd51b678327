#pragma once
// Pausing the race, and the desktop keys around it. The race pauses when the player presses Esc
// (or a controller's Start/B), when the window loses focus or when the app goes to the background;
// game time stops (time scale 0) and a dim overlay says so and lists the keys. Esc, Space or a tap
// resumes a pause the player asked for; coming back to the window resumes a pause it caused. Either
// way a short countdown runs before the race moves again. Outside the race Esc goes back: it asks the
// program to close from the menu. M mutes and unmutes, F11 switches fullscreen.
#include <functional>

#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace skylane {

class PauseControl : public engine::Component {
public:
    float countdownStep = 0.7f;  // seconds per number of the 3-2-1 countdown (unscaled)
    // Whether the race is running (pausing only matters then) and whether the menu is up (where
    // Esc closes the game); set by the scene.
    std::function<bool()> isRacing, isOnMenu;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Pause(bool byFocus);
    void Resume();  // starts the countdown
    bool IsPaused() const { return _paused; }
    bool IsCountingDown() const { return _countdown > 0.f; }

private:
    void Show(bool on);
    void ShowCount();

    bool _paused = false, _byFocus = false;
    float _countdown = 0.f;  // seconds left, > 0 while counting
    int _shownCount = -1;
    float _timeScale = 1.f;
    float _volume = 1.f;
    bool _muted = false;
    engine::GameObject* _overlay = nullptr;
    engine::GameObject* _pausedPanel = nullptr;
    engine::Text* _count = nullptr;
    engine::rx::Disposable _appPause;
};

}  // namespace skylane
