/*
 * Keeps one SDL window with an OpenGL ES 3 context for the process and turns SDL events into quit,
 * pause and resize notices. Open fills the shared state; PumpEvents then drains the SDL queue,
 * handing each event first to HandleEvent and then to the listeners. Pumping, swapping and
 * switching fullscreen do nothing while no window is open. Listeners and the resize callback sit
 * beside the window in that state, so they survive Close and a later Open.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/App.h"

namespace engine {
namespace {
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Logical size: taken from the description in Open, then from size events. Close does not
    // reset it, so Width() and Height() still answer with the last size.
    int width = 0, height = 0;
    struct Listener {
        int id;
        Window::EventListener fn;
    };
    std::vector<Listener> listeners;
    // Counts on across Close and Open, so the id of a removed listener does not come to name a
    // later one.
    int nextId = 1;
    std::function<void(int, int)> onResize;
};
WindowState& S() {
    static WindowState s;
    return s;
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: App::RequestQuit(); break;
        case SDL_APP_TERMINATING: App::RequestQuit(); break;
        // SDL sends both the "will" and the "did" event for one transition, so NotifyPause can get
        // the same value twice in a row.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: App::NotifyPause(true); break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: App::NotifyPause(false); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Stored before the callback runs, so a callback that reads Width() sees the new
                // size. The callback itself gets pixels: on a screen with scale 2, a 540x960
                // window reports 1080x1920.
                S().width = e.window.data1;
                S().height = e.window.data2;
                if (S().onResize) S().onResize(Window::DrawableWidth(), Window::DrawableHeight());
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                App::NotifyPause(true);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                App::NotifyPause(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A desktop window that loses focus is as good as in the background.
                App::NotifyPause(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                App::NotifyPause(false);
            }
            break;
        default: break;
    }
}
}  // namespace

// With a window already open this returns true and ignores desc. Each failure undoes the steps
// before it and leaves the window pointer null, so Open can be tried again.
bool Window::Open(const WindowDesc& desc) {
    auto& s = S();
    if (s.window) return true;
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning("Window: video init failed: {}", SDL_GetError());
        return false;
    }
    // These attributes must be set before the window is created, because SDL picks the window's
    // pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    s.window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                                desc.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        Log::Warning("Window: cannot create a window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        Log::Warning("Window: no OpenGL ES 3 context: {}", SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // The swap interval set below applies to the current context.
    SDL_GL_MakeCurrent(s.window, s.context);
    // Controllers are optional: without the subsystem the keyboard and touch still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning("Window: no game controller support: {}", SDL_GetError());
    SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
    // The requested size stands until the first size event brings the real one.
    s.width = desc.width;
    s.height = desc.height;
    return true;
}

namespace {
// Sanitizer builds only: the GL driver keeps a few allocations to the end, and once video shutdown
// unloads it the leak checker can no longer name (and so ignore) them. Pinned, it stays mapped.
void PinGlDriver() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD loads nothing new: it only finds a library that is already mapped, and
            // RTLD_NODELETE then marks that one to stay.
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on to the next library.
            return 0;
        },
        nullptr);
#endif
}
}  // namespace

void Window::Close() {
    auto& s = S();
    if (!s.window) return;
    // Has to run before video shutdown, while the driver is still mapped and can be found.
    PinGlDriver();
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::IsOpen() { return S().window != nullptr; }

int Window::AddEventListener(EventListener fn) {
    int id = S().nextId++;
    S().listeners.push_back({id, std::move(fn)});
    return id;
}

void Window::RemoveEventListener(int id) {
    auto& v = S().listeners;
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& l) { return l.id == id; }), v.end());
}

void Window::PumpEvents() {
    if (!S().window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleEvent(e);
        // The size is read again on each pass and the function is copied before the call, because
        // a listener may add or remove listeners, which can move or destroy the stored function
        // while it runs. A listener added here already gets the current event.
        for (size_t i = 0; i < S().listeners.size(); ++i) {
            auto fn = S().listeners[i].fn;
            fn(&e);
        }
    }
}

void Window::Swap() {
    if (S().window) SDL_GL_SwapWindow(S().window);
}

int Window::Width() { return S().width; }
int Window::Height() { return S().height; }

// Asks SDL each time instead of using the stored logical size; 0 without a window.
int Window::DrawableWidth() {
    int w = 0, h = 0;
    if (S().window) SDL_GL_GetDrawableSize(S().window, &w, &h);
    return w;
}

int Window::DrawableHeight() {
    int w = 0, h = 0;
    if (S().window) SDL_GL_GetDrawableSize(S().window, &w, &h);
    return h;
}

void Window::SetResizeCallback(std::function<void(int, int)> fn) { S().onResize = std::move(fn); }

void Window::SetFullscreen(bool on) {
    if (!S().window) return;
    if (SDL_SetWindowFullscreen(S().window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning("Window: cannot switch fullscreen: {}", SDL_GetError());
}

bool Window::IsFullscreen() {
    // The desktop flag includes the bit of plain SDL_WINDOW_FULLSCREEN, so the non-zero test is
    // true for either kind of fullscreen.
    return S().window && (SDL_GetWindowFlags(S().window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace engine
