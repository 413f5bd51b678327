/*
 * Stops the race by setting the time scale to 0 and brings it back through a countdown. Two fields
 * give the situation: _paused, else _countdown above 0, else running; Pause and Resume move
 * between them and Update reads the keys accordingly. The scale stays 0 during the countdown,
 * which therefore runs on unscaled time, and the saved scale returns when it ends.
 */
#include "game/flow/PauseControl.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/App.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/ScreenKit.h"

namespace skylane {
using namespace engine;

namespace {
constexpr Vector2 Centre{0.5f, 0.5f};
constexpr int OverlayOrder = 20;  // above every race screen
}  // namespace

void PauseControl::Awake() {
    using K = ScreenKit;
    _overlay = GameObject::Create("Pause Overlay", transform());
    K::MakeCanvas(_overlay, OverlayOrder);
    Transform* root = _overlay->transform();
    K::Panel(root, "Dim", Centre, {0.f, 0.f}, {Canvas::ReferenceWidth * 2.f, Canvas::ReferenceHeight * 2.f},
             {0.02f, 0.03f, 0.08f, 0.55f}, 0.f);
    _pausedPanel = K::Panel(root, "Paused", Centre, {0.f, 120.f}, {860.f, 560.f}, {0.106f, 0.184f, 0.369f, 0.92f}, 56.f)
                       ->gameObject();
    Transform* panel = _pausedPanel->transform();
    K::Label(panel, "暂停", Centre, {0.f, 150.f}, {700.f, 170.f}, 140.f);
    K::Label(panel, "按 Esc、空格或点击屏幕继续", Centre, {0.f, 10.f}, {800.f, 80.f}, 50.f);
    K::Label(panel, "方向键 / WASD 转向 · 按住空格飞行\nM 静音 · F11 全屏", Centre, {0.f, -150.f}, {800.f, 170.f}, 42.f,
             {0.85f, 0.9f, 1.f, 1.f});
    _count = K::Label(root, "3", Centre, {0.f, 120.f}, {500.f, 400.f}, 320.f, ScreenKit::Coin);
    _overlay->SetActive(false);
    _appPause = App::OnPause().Subscribe([this](bool paused) {
        if (paused) Pause(true);
        else if (_paused && _byFocus) Resume();
    });
}

void PauseControl::OnDestroy() {
    if (_appPause) _appPause->Dispose();
    // A race left while paused must not leave the next scene frozen.
    if (_paused || _countdown > 0.f) Time::SetTimeScale(_timeScale);
}

void PauseControl::Pause(bool byFocus) {
    if (_countdown > 0.f) {  // paused again during the countdown: back to the pause
        _countdown = 0.f;
        _paused = true;
        // Stays a focus pause only if both causes were focus. If the player paused, resumed and
        // then lost focus during the countdown, returning to the window doesn't resume.
        _byFocus = _byFocus && byFocus;
        Show(true);
        return;
    }
    if (_paused) return;
    // With isRacing unset, pausing is allowed at any time.
    if (isRacing && !isRacing()) return;
    _paused = true;
    _byFocus = byFocus;
    // A scale of 0 is saved as 1, otherwise resuming would restore a standstill.
    _timeScale = Time::TimeScale() > 0.f ? Time::TimeScale() : 1.f;
    Time::SetTimeScale(0.f);
    Log::Info("Race paused ({})", byFocus ? "focus" : "player");
    Show(true);
}

void PauseControl::Resume() {
    if (!_paused) return;
    _paused = false;
    _countdown = 3.f * countdownStep;
    // No number matches -1, so the first ShowCount writes the text.
    _shownCount = -1;
    Show(true);
}

// The panels follow _paused and _countdown, so set both before calling.
void PauseControl::Show(bool on) {
    if (!_overlay) return;
    _overlay->SetActive(on);
    _pausedPanel->SetActive(_paused);
    _count->gameObject()->SetActive(!_paused && _countdown > 0.f);
    ShowCount();
}

void PauseControl::ShowCount() {
    if (_countdown <= 0.f) return;
    // With a step of 0.7 the countdown starts at 2.1: 2.1 gives 4, shown as 3; 1.5 gives 3, 1.0
    // gives 2 and 0.5 gives 1.
    const int n = (int)(_countdown / countdownStep) + 1;
    if (n != _shownCount) {
        _shownCount = n;
        _count->text = std::to_string(n > 3 ? 3 : n);
    }
}

void PauseControl::Update() {
    if (Input::GetKeyDown(Key::M)) {
        _muted = !_muted;
        if (_muted) _volume = Audio::MasterVolume();
        // If the volume was already 0 when muted, unmuting goes to 1.
        Audio::SetMasterVolume(_muted ? 0.f : (_volume > 0.f ? _volume : 1.f));
    }
    if (Input::GetKeyDown(Key::F11)) Window::SetFullscreen(!Window::IsFullscreen());

    const bool back = Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Back);
    if (_paused) {
        bool tap = false;
        for (const Finger& f : Input::Fingers()) tap |= f.Down;
        if (back || Input::GetKeyDown(Key::Space) || tap) Resume();
        // Returning here keeps the Esc that resumes from also reaching the pause below.
        return;
    }
    if (_countdown > 0.f) {
        if (back) {
            Pause(false);
            return;
        }
        _countdown -= Time::UnscaledDeltaTime();
        if (_countdown <= 0.f) {
            _countdown = 0.f;
            Time::SetTimeScale(_timeScale);
            Show(false);
        } else {
            ShowCount();
        }
        return;
    }
    if (!back) return;
    if (!isRacing || isRacing()) Pause(false);
    else if (isOnMenu && isOnMenu()) App::RequestQuit();  // back from the menu closes the game
}

}  // namespace skylane
