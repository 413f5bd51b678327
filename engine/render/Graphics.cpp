/*
 * Starts and stops the rendering back end, ties it to the frame loop and answers questions about
 * its state. Init chooses between GL and a null backend; both count as initialized, but just GL
 * sets the gl flag that the warm-up, prewarm and swap paths check first. The loop hooks pump
 * window events, render and swap in their own phases. Pass timing goes through PassClock objects,
 * which add the time between their construction and destruction to one shared table, keyed by pass
 * name.
 */
#include <algorithm>
#include <chrono>

#include "engine/render/Graphics.h"

#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/detail/Gpu.h"

namespace engine {
namespace detail {
int& HeadlessWidth();
int& HeadlessHeight();
// The drawable's size counts only while GL runs with an open window. Otherwise the headless size
// answers, so after a fallback callers still get the size Init was asked for.
int ScreenW() { return GLActive() && Window::IsOpen() ? Window::DrawableWidth() : HeadlessWidth(); }
int ScreenH() { return GLActive() && Window::IsOpen() ? Window::DrawableHeight() : HeadlessHeight(); }

namespace {
bool g_passTiming = false;
std::vector<PassTime>& PassTable() {
    static std::vector<PassTime> t;
    return t;
}
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

PassClock::PassClock(const char* name) : _name(name) {
    if (!g_passTiming) return;
    GLFinish();  // what came before is not this pass's
    _start = NowNs();
}

PassClock::~PassClock() {
    // The start time decides here, not the flag, so a pass that began timed is still recorded when
    // timing is switched off before it ends.
    if (_start < 0) return;
    // Without this second wait the clock would mostly measure how long issuing the commands took,
    // since the driver may run them later.
    GLFinish();
    const double ms = (double)(NowNs() - _start) / 1e6;
    auto& table = PassTable();
    auto it = std::find_if(table.begin(), table.end(), [this](const PassTime& p) { return p.name == _name; });
    if (it == table.end()) it = table.insert(table.end(), PassTime{_name, 0.0, 0});
    it->ms += ms;
    it->count++;
}
}  // namespace detail

void Graphics::SetPassTiming(bool on) {
    detail::g_passTiming = on;
    // Switching on starts from an empty table, even if timing was on already. Switching off keeps
    // the totals for PassTimes to read.
    if (on) detail::PassTable().clear();
}
bool Graphics::PassTiming() { return detail::g_passTiming; }
const std::vector<PassTime>& Graphics::PassTimes() { return detail::PassTable(); }

namespace {
struct GraphicsState {
    bool initialized = false;
    bool hooks = false;
    bool gl = false;
    double warmMs = 0.0;  // spent on this context's shader warm-up so far
};
GraphicsState& G() {
    static GraphicsState g;
    return g;
}

void InstallHooks() {
    // The hooks stay after Shutdown, so a later Init must not add a second set: the frame would
    // then be rendered and swapped twice. The hooks check the state flags themselves instead.
    if (G().hooks) return;
    G().hooks = true;
    FrameLoop::AddHook(Phase::Events, [] { Window::PumpEvents(); });
    FrameLoop::AddHook(Phase::Render, [] {
        if (G().initialized) Graphics::RenderFrame();
    });
    FrameLoop::AddHook(Phase::Present, [] {
        if (!G().gl) return;
        detail::PassClock clock("Swap");
        Window::Swap();
    });
}
}  // namespace

bool Graphics::Init(const GraphicsDesc& desc) {
    if (G().initialized) Shutdown();
    InstallHooks();
    detail::HeadlessWidth() = desc.width;
    detail::HeadlessHeight() = desc.height;
    G().initialized = true;
    G().gl = false;
    if (desc.headless) {
        Log::Info("Graphics: null backend ({}x{})", desc.width, desc.height);
        return false;
    }
    if (!Window::Open({desc.width, desc.height, desc.title, desc.vsync})) {
        Log::Warning("Graphics: no window, falling back to the null backend");
        return false;
    }
    if (!detail::GLInit()) {
        // The window opened above must not outlive the failed set-up, as the null backend runs
        // without one.
        Window::Close();
        Log::Warning("Graphics: GL set-up failed, falling back to the null backend");
        return false;
    }
    G().gl = true;
    Log::Info("GL_VERSION: {}", detail::GLVersionString());
    return true;
}

void Graphics::Shutdown() {
    if (G().gl) {
        // GL objects go first, while the window and its context still exist.
        detail::GLShutdown();
        Window::Close();
    }
    G().gl = false;
    G().initialized = false;
    G().warmMs = 0.0;
}

namespace {
bool g_lowEnd = false;
}
void Graphics::SetLowEnd(bool on) {
    g_lowEnd = on;
    ParticleSystem::emissionScale = on ? 0.5f : 1.f;
}
bool Graphics::LowEnd() { return g_lowEnd; }

namespace {
void LogWarmedUp() { Log::Info("Graphics: shaders warmed in {:.1f} ms", G().warmMs); }
}  // namespace

double Graphics::WarmUp() {
    if (!G().gl) return 0.0;
    const auto t0 = std::chrono::steady_clock::now();
    if (detail::GLWarmUpStep(detail::ScreenW(), detail::ScreenH(), -1) < 0) return 0.0;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    G().warmMs += ms;
    LogWarmedUp();
    return ms;
}

// The time is checked after each draw, so a slice can overrun. With a budget of 5 ms and draws of
// 3 ms, it stops after the second draw, at 6 ms, and adds those 6 to the total.
bool Graphics::WarmUpStep(double budgetMs) {
    if (!G().gl) return true;
    const auto t0 = std::chrono::steady_clock::now();
    int left = 0;
    double ms = 0.0;
    // One draw at a time: on a software driver each may be a compile of tens of milliseconds.
    do {
        left = detail::GLWarmUpStep(detail::ScreenW(), detail::ScreenH(), 1);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    } while (left > 0 && ms < budgetMs);
    // A negative count means there was nothing left to warm, so neither the total nor the log is
    // touched; zero means this slice did the last of the work.
    if (left < 0) return true;
    G().warmMs += ms;
    if (left == 0) LogWarmedUp();
    return left == 0;
}

void Graphics::Prewarm(Mesh& mesh, const Material& material) {
    if (!G().gl) return;
    // with its coarser stand-ins: far objects switch to them mid-race
    for (Mesh* m = &mesh; m; m = m->coarser()) detail::GLPrewarm(m, &material, detail::ScreenW(), detail::ScreenH());
}

void Graphics::PrewarmParticles(const Material* material) {
    if (G().gl) detail::GLPrewarm(nullptr, material, detail::ScreenW(), detail::ScreenH());
}

ResourceCounts Graphics::Resources() { return detail::Live(); }

bool Graphics::IsInitialized() { return G().initialized; }
bool Graphics::HasGL() { return G().gl; }
std::string Graphics::GLVersion() { return G().gl ? detail::GLVersionString() : std::string(); }
int Graphics::ScreenWidth() { return detail::ScreenW(); }
int Graphics::ScreenHeight() { return detail::ScreenH(); }
void Graphics::SetHeadlessSize(int w, int h) {
    detail::HeadlessWidth() = w;
    detail::HeadlessHeight() = h;
}

}  // namespace engine
