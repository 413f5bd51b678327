#pragma once
// The program's window and its OpenGL ES context. SDL stays behind this header: event listeners
// receive the raw `const SDL_Event*` as `const void*` so input code can read it without this
// header leaking SDL types.
#include <functional>
#include <string>

namespace engine {

struct WindowDesc {
    int width = 540, height = 960;  // logical size (portrait by default)
    std::string title = "Skylane";
    bool vsync = true;
};

class Window {
public:
    using EventListener = std::function<void(const void* sdlEvent)>;

    // Opens the window and makes an ES 3.x context current. False (with a logged reason) when no
    // display or no context can be had.
    static bool Open(const WindowDesc& desc);
    static void Close();
    static bool IsOpen();

    // Every SDL event goes to the listeners, in the order they were added. Returns an id.
    static int AddEventListener(EventListener fn);
    static void RemoveEventListener(int id);

    // Reads pending events: quit, resize and app background/foreground are handled here.
    static void PumpEvents();
    static void Swap();

    static int Width();           // logical size
    static int Height();
    static int DrawableWidth();   // pixels (differs on high-DPI screens)
    static int DrawableHeight();
    // Called on resize with the new drawable size.
    static void SetResizeCallback(std::function<void(int, int)> fn);
    // Desktop fullscreen (the desktop's resolution) or back to the window.
    static void SetFullscreen(bool on);
    static bool IsFullscreen();
};

}  // namespace engine
