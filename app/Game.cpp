#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <filesystem>
#include <fstream>

#include "app/AllocCounter.h"
#include "app/AudioCapture.h"
#include "app/Options.h"
#include "app/RaceBatch.h"
#include "app/Simulator.h"
#include "app/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/App.h"
#include "engine/platform/Window.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "game/localization/Localization.h"

namespace app {

int Run(const Options& o) {
    using namespace engine;
    Log::SetConsoleLevel(o.verbose ? LogLevel::Debug : LogLevel::Warning);
    if (o.simulate > 0) {
        std::error_code ec;
        std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        return RunSimulation(o, ec ? std::string("skylane") : self);
    }
    Random::InitState(o.seedSet ? o.seed : std::random_device{}());
    SettingsStore::Open(o.profile);
    // A headless screenshot still needs GL: render off screen with no window system.
    bool offscreenShot = o.headless && !o.screenshot.empty();
    if (offscreenShot && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    bool gl = Graphics::Init({o.headless && !offscreenShot, o.width, o.height, "Skylane", !o.headless});
    Input::SetScreenSize(o.width, o.height);
    if (!gl && !o.headless) Log::Warning("No GL context: running with the null renderer");
    if (!Font::Default()) {
        Log::Error("Cannot start without the UI font");
        Graphics::Shutdown();
        return 1;
    }
    // Without its language table the game has no texts to show: stop here with the fault's place.
    if (!skylane::Localization::Init()) {
        const auto& e = skylane::Localization::LastError();
        std::fprintf(stderr, "Cannot start: the language table %s is malformed (%s)\n",
                     skylane::Localization::ResourcePath().c_str(), e.ToString().c_str());
        Graphics::Shutdown();
        return 1;
    }
    skylane::Localization::ChangeLanguage(o.lang);
    Input::Init();
    Window::AddEventListener([](const void* e) { Input::HandleSdlEvent(e); });
    UseScreenRenderer();
    EventSystem::Init();
    // Muted runs open no audio device at all (the null backend keeps the sound clock).
    if (o.recordAudio.empty() || !StartAudioCapture(o.recordAudio)) Audio::Init(!o.headless && !o.mute);
    if (o.mute) Audio::SetMasterVolume(0.f);
    RegisterScenes(o);
    SceneManager::LoadScene(StartScene(o));
    SceneManager::ApplyPendingLoad();

    if (o.races > 0) {
        // Unattended races: fixed 60 Hz steps, one JSON line per race.
        std::ofstream report;
        if (!o.report.empty()) {
            report.open(o.report, std::ios::trunc);
            if (!report) Log::Error("Cannot write the race report {}", o.report);
        }
        Log::Info("Batch: {} races (allocations counted: {})", o.races, AllocCounter::Count() > 0);
        RaceBatch batch;
        batch.Run(o.races, [&](const RaceResult& r) {
            Log::Info("race: {}", r.ToJson());
            if (report) report << r.ToJson() << "\n" << std::flush;
        });
        SettingsStore::Instance().Flush();
        Runtime::DestroyAll(false);  // scene objects go before the engine services they use
        Audio::Shutdown();
        Graphics::Shutdown();
        SettingsStore::Close();
        return 0;
    }

    // Fixed steps whenever the run must repeat exactly (batch frames, headless, screenshots).
    bool fixedDt = o.frames >= 0 || o.headless || !o.screenshot.empty() || !gl;
    int frames = o.frames >= 0 ? o.frames : ((o.headless || !o.screenshot.empty()) ? 1 : 1 << 30);
    int screenshotHook = 0;
    bool saved = false;
    if (!o.screenshot.empty()) {
        // Read the last frame before it is presented.
        screenshotHook = FrameLoop::AddHook(
            Phase::Present,
            [&, frames] {
                if (Time::FrameCount() >= frames && !saved) saved = Screenshot::SavePNG(o.screenshot);
            },
            -100);
    }
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i < frames && !App::QuitRequested(); ++i) {
        float dt = 1.f / 60.f;
        if (!fixedDt) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (i == 0 || dt <= 0.f) dt = 1.f / 60.f;
        }
        FrameLoop::RunFrame(dt);
    }
    if (screenshotHook) FrameLoop::RemoveHook(screenshotHook);
    SettingsStore::Instance().Flush();
    Runtime::DestroyAll(false);
    Audio::Shutdown();
    Graphics::Shutdown();
    SettingsStore::Close();
    if (!o.screenshot.empty() && !saved) {
        Log::Error("Screenshot {} was not written", o.screenshot);
        return 1;
    }
    return 0;
}

}  // namespace app
