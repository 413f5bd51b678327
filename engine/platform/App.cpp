/*
 * Keeps one process-wide pause and quit state. A report that changes nothing is dropped; otherwise
 * the flag is stored before subscribers are told, so a handler that asks App sees the new value.
 */
#include "engine/platform/App.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
struct AppState {
    rx::Subject<bool> pause, quit;
    bool paused = false, quitRequested = false;
};
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

rx::Subject<bool>& App::OnPause() { return S().pause; }
rx::Subject<bool>& App::OnQuit() { return S().quit; }
bool App::IsPaused() { return S().paused; }
bool App::QuitRequested() { return S().quitRequested; }

void App::NotifyPause(bool paused) {
    if (S().paused == paused) return;
    S().paused = paused;
    Log::Info("{}", paused ? "App paused" : "App resumed");
    S().pause.OnNext(paused);
}

void App::RequestQuit() {
    if (S().quitRequested) return;
    S().quitRequested = true;
    S().quit.OnNext(true);
}

// Resets the flags only; the subjects and their subscriptions are left as they were.
void App::ResetForTests() {
    S().paused = false;
    S().quitRequested = false;
}

}  // namespace engine
