#pragma once
// App lifecycle as the platform reports it: going to the background and back, and quit requests.
#include "engine/rx/Subject.h"

namespace engine {

class App {
public:
    // true when the app goes to the background (phone home button, window minimised), false when it comes back.
    static rx::Subject<bool>& OnPause();
    // Fired once when the user or the OS asks the program to close.
    static rx::Subject<bool>& OnQuit();
    static bool IsPaused();
    static bool QuitRequested();
    // Called by the platform layer (and by tests to simulate the device).
    static void NotifyPause(bool paused);
    static void RequestQuit();
    static void ResetForTests();
};

}  // namespace engine
