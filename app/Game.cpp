#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <cstdlib>
#include <random>

#include <filesystem>
#include <fstream>

#include "app/AllocCounter.h"
#include "app/AudioCapture.h"
#include "app/ContentError.h"
#include "app/FrameServices.h"
#include "app/Options.h"
#include "app/RaceBatch.h"
#include "app/Replay.h"
#include "app/Simulator.h"
#include "app/Scenes.h"
#include "app/ShopRun.h"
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
#include "game/level/LevelContent.h"
#include "game/localization/Localization.h"
#include "game/screens/SdkScreenAds.h"
#include "game/services/LoadAhead.h"
#include "game/services/SDKManager.h"
#include "game/services/Version.h"

namespace app {

namespace {
// Distinct from 1 (failed start, screenshot or replay) and 2 (refused replay file), so a calling
// script can tell unusable content apart.
constexpr int ContentErrorExit = 3;  // the content cannot be used
}  // namespace

int Run(const Options& options) {
    using namespace engine;
    Options o = options;
    Log::SetConsoleLevel(o.verbose ? LogLevel::Debug : LogLevel::Warning);
    if (o.simulate > 0) {
        std::error_code ec;
        std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        return RunSimulation(o, ec ? std::string("skylane") : self);
    }
    // A replay runs headless on a scratch profile holding the recorded one.
    std::optional<ReplayData> replay;
    std::string scratchProfile;
    if (!o.replay.empty()) {
        std::string error;
        replay = ReplayData::Load(o.replay, error);
        if (!replay) {
            Log::Error("Replay {} refused: {}", o.replay, error);
            return 2;
        }
        o.headless = true;
        o.seed = replay->seed;
        o.seedSet = true;
        o.width = replay->width;
        o.height = replay->height;
        o.level = replay->pinnedLevel;
        o.autoplay = o.autoplayCollectOnly = replay->autoplay;
        o.skill = replay->skill;
        o.races = 0;
        // --frames N stops early (e.g. for a --screenshot of that moment); the outcome is then not compared.
        o.frames = o.frames >= 0 ? std::min(o.frames, replay->frames) : replay->frames;
        o.record.clear();
        scratchProfile = (std::filesystem::temp_directory_path() / ("skylane-replay-" + std::to_string(::getpid()) + ".db")).string();
        o.profile = scratchProfile;
    }
    const uint32_t seed = o.seedSet ? o.seed : std::random_device{}();
    Random::InitState(seed);
    SettingsStore::Open(o.profile);
    if (replay) {
        SettingsStore& store = SettingsStore::Instance();
        store.DeleteAll();
        for (const auto& [key, value] : replay->profile) {
            if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
            else if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
            else store.SetString(key, std::get<std::string>(value));
        }
    }
    const auto profileAtStart = SettingsStore::Instance().Entries();
    // A headless screenshot still needs GL: render off screen with no window system.
    bool offscreenShot = o.headless && !o.screenshot.empty();
    if (offscreenShot && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    bool gl = Graphics::Init({o.headless && !offscreenShot, o.width, o.height, "Skylane", !o.headless});
    Graphics::SetLowEnd(o.low);
    Graphics::SetPassTiming(o.passTimes);
    Input::SetScreenSize(o.width, o.height);
    if (!gl && !o.headless) Log::Warning("No GL context: running with the null renderer");
    if (!Font::Default()) {
        Log::Error("Cannot start without the UI font");
        Graphics::Shutdown();
        return 1;
    }
    // Building the tables writes zh-cn over the stored choice: read it first.
    const std::string storedLanguage = skylane::Localization::StoredLanguage();
    // Without its language table the game has no texts to show: stop here with the fault's place.
    if (!skylane::Localization::Init()) {
        const auto& e = skylane::Localization::LastError();
        std::fprintf(stderr, "Cannot start: the language table %s is malformed (%s)\n",
                     skylane::Localization::ResourcePath().c_str(), e.ToString().c_str());
        Graphics::Shutdown();
        return 1;
    }
    o.lang = skylane::Localization::StartLanguage(o.lang, storedLanguage);
    skylane::Localization::ChangeLanguage(o.lang);
    Input::Init();
    if (replay) Input::SetScreenDpi(replay->dpi);
    Window::AddEventListener([](const void* e) { Input::HandleSdlEvent(e); });
    StartFrameServices();
    // Muted runs open no audio device at all (the null backend keeps the sound clock).
    if (o.recordAudio.empty() || !StartAudioCapture(o.recordAudio)) Audio::Init(!o.headless && !o.mute);
    if (o.mute) Audio::SetMasterVolume(0.f);
    // Without its level content nothing can be raced: say which file is at fault and stop.
    std::string contentProblem;
    if ((o.demoScene.empty() && o.gallery.empty()) || o.demoScene == "track") {
        const skylane::LevelContent& level = skylane::LevelContent::Shared();
        if (!level.ok) contentProblem = level.problem.empty() ? "the level content did not load" : level.problem;
    }
    if (!contentProblem.empty()) {
        std::fprintf(stderr, "Cannot start: %s\n", contentProblem.c_str());
        std::fflush(stderr);
        if ((o.headless && o.screenshot.empty()) || o.races > 0) {
            Runtime::DestroyAll(false);
            Audio::Shutdown();
            Graphics::Shutdown();
            SettingsStore::Close();
            return ContentErrorExit;
        }
        RegisterContentErrorScene(contentProblem);
        SceneManager::LoadScene("ContentError");
    } else {
        skylane::Version::ForceTestMode(o.races > 0 || !o.record.empty() || !o.replay.empty());
        // The advertising facade and the SDK's receiver live for the whole run, across scene loads.
        skylane::SDKManager::Instance();
        skylane::ScreenAds::SetCurrent(&skylane::SdkScreenAds::Shared());
        RegisterScenes(o);
        SceneManager::LoadScene(StartScene(o));
    }
    SceneManager::ApplyPendingLoad();

    std::unique_ptr<ReplayRecorder> recorder;
    if (!o.record.empty()) {
        ReplayData header;
        header.seed = seed;
        header.width = Input::ScreenWidth();
        header.height = Input::ScreenHeight();
        header.dpi = Input::ScreenDpi();
        header.pinnedLevel = o.level;
        header.autoplay = o.autoplay;
        header.skill = o.skill;
        header.profile = profileAtStart;
        recorder = std::make_unique<ReplayRecorder>(std::move(header));
    }
    std::unique_ptr<ReplayPlayer> player;
    if (replay) player = std::make_unique<ReplayPlayer>(*replay);
    // Saves the recording or checks the replay; the exit code when it fails.
    auto closeReplays = [&]() -> int {
        int code = 0;
        if (recorder && !recorder->Save(o.record)) code = 1;
        if (player) {
            const auto& races = player->Finish();
            if (o.frames < replay->frames) {
                std::printf("replay %s stopped at frame %d of %d: not compared\n", o.replay.c_str(), o.frames,
                            replay->frames);
                return 0;
            }
            const bool same = races == replay->races;
            for (size_t i = 0; i < races.size(); ++i) {
                std::string line;
                for (const RacerOutcome& r : races[i])
                    line += fmt::format(" {}:{}@{}", r.id, r.place, r.finishFrame);
                std::printf("race %zu (racer:place@finish frame):%s\n", i + 1, line.c_str());
            }
            std::printf("replay %s: %zu races, places and finish frames %s\n", o.replay.c_str(), races.size(),
                        same ? "match the recording" : "DIFFER from the recording");
            if (!same) code = 1;
        }
        return code;
    };
    auto removeScratch = [&] {
        if (scratchProfile.empty()) return;
        SettingsStore::Close();  // off the scratch file before it goes
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((scratchProfile + suffix).c_str());
    };

    if (o.races > 0) {
        // Unattended races: fixed 60 Hz steps, one JSON line per race.
        std::ofstream report;
        if (!o.report.empty()) {
            report.open(o.report, std::ios::trunc);
            if (!report) {
                std::fprintf(stderr, "Cannot write the race report %s\n", o.report.c_str());
                Runtime::DestroyAll(false);
                Audio::Shutdown();
                Graphics::Shutdown();
                SettingsStore::Close();
                return 1;
            }
        }
        Log::Info("Batch: {} races (allocations counted: {})", o.races, AllocCounter::Count() > 0);
        // Batch races skip the boot scene: warm the shaders and make the run's shared meshes and
        // maps as it would, outside the first race's build.
        if (!o.coldShaders) {
            Graphics::WarmUp();
            skylane::LoadAhead::Finish();
            Runtime::ProcessDestroys();  // its scratch objects go now, not in the race's first frame
        }
        // Chosen frames of the run saved as pictures, to compare the look of two builds frame for frame.
        int shotHook = 0;
        if (!o.screenshot.empty() && !o.shotFrames.empty()) {
            shotHook = FrameLoop::AddHook(
                Phase::Present,
                [&] {
                    const int f = (int)Time::FrameCount();
                    if (std::find(o.shotFrames.begin(), o.shotFrames.end(), f) == o.shotFrames.end()) return;
                    std::filesystem::path path(o.screenshot);
                    path.replace_filename(fmt::format("{}-{}{}", path.stem().string(), f, path.extension().string()));
                    Screenshot::SavePNG(path.string());
                },
                -100);
        }
        RaceBatch batch;
        int raceFrames = 0;
        batch.Run(o.races, [&](const RaceResult& r) {
            Log::Info("race: {}", r.ToJson());
            raceFrames += r.raceFrames;
            if (report) report << r.ToJson() << "\n" << std::flush;
        });
        if (shotHook) FrameLoop::RemoveHook(shotHook);
        if (o.passTimes) std::printf("%s", PassTimesTable(raceFrames).c_str());
        const int code = closeReplays();
        SettingsStore::Instance().Flush();
        Runtime::DestroyAll(false);  // scene objects go before the engine services they use
        Audio::Shutdown();
        Graphics::Shutdown();
        removeScratch();
        SettingsStore::Close();
        return code;
    }

    // Fixed steps whenever the run must repeat exactly (batch frames, headless, screenshots).
    // A recording steps at a fixed 60 Hz too, so its replay repeats it.
    bool fixedDt = o.frames >= 0 || o.headless || !o.screenshot.empty() || !gl || recorder;
    int frames = o.frames >= 0 ? o.frames : ((o.headless || !o.screenshot.empty()) ? 1 : 1 << 30);
    int screenshotHook = 0;
    bool saved = false;
    if (!o.screenshot.empty()) {
        // Read the last frame before it is presented.
        screenshotHook = FrameLoop::AddHook(
            Phase::Present,
            [&, frames] {
                if (Time::FrameCount() >= frames && !saved) {
                    saved = Screenshot::SavePNG(o.screenshot);
                    const RenderStats& st = Graphics::LastFrameStats();
                    Log::Info("Last frame: {} draw calls ({} particle, {} screen), {} triangles", st.drawCalls,
                              st.particleDraws, st.screenDraws, st.triangles);
                }
            },
            -100);
    }
    auto last = std::chrono::steady_clock::now();
    const auto loopStart = last;
    int ran = 0;
    const bool shopRun = !o.shop.empty();
    ShopRun shopFigures;
    shopFigures.closeAds = o.frames >= 0 || !o.report.empty();
    for (int i = 0; i < frames && !App::QuitRequested(); ++i) {
        float dt = 1.f / 60.f;
        const auto start = std::chrono::steady_clock::now();
        if (!fixedDt) {
            dt = std::chrono::duration<float>(start - last).count();
            last = start;
            if (i == 0 || dt <= 0.f) dt = 1.f / 60.f;
        }
        FrameLoop::RunFrame(dt);
        ++ran;
        if (shopRun)
            shopFigures.Frame(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (shopRun) {
        const float wall = std::chrono::duration<float>(std::chrono::steady_clock::now() - loopStart).count();
        std::printf("shop: %d frames in %.2f s, %.1f frames per second\n", ran, wall, wall > 0.f ? ran / wall : 0.f);
        const std::string line = shopFigures.ToJson(o.shop);
        std::printf("shop: %s\n", line.c_str());
        if (o.passTimes) std::printf("%s", shopFigures.PassTable().c_str());
        if (!o.report.empty()) {
            std::ofstream report(o.report, std::ios::trunc);
            if (report) report << line << "\n";
            else std::fprintf(stderr, "Cannot write the shop report %s\n", o.report.c_str());
        }
    }
    if (screenshotHook) FrameLoop::RemoveHook(screenshotHook);
    const int replayCode = closeReplays();
    SettingsStore::Instance().Flush();
    Runtime::DestroyAll(false);
    Audio::Shutdown();
    Graphics::Shutdown();
    SettingsStore::Close();
    removeScratch();
    if (!o.screenshot.empty() && !saved) {
        Log::Error("Screenshot {} was not written", o.screenshot);
        return 1;
    }
    if (!contentProblem.empty()) return ContentErrorExit;
    if (GalleryFailed()) return 1;
    if (ThumbnailsFailed()) return 1;
    return replayCode;
}

}  // namespace app
