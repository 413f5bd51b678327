// One whole headless race of the longest level with the largest field, run by the game's own race
// batch with every frame service the game starts: CPU time per 60 Hz frame (median, 99th
// percentile, slowest) and heap allocations per frame after the first second.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/FrameServices.h"
#include "app/RaceBatch.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "game/flow/WorldController.h"
#include "game/level/LevelContent.h"
#include "game/pickups/Collectible.h"
#include "game/pickups/ObstacleAttribute.h"
#include "game/pickups/RiderCollision.h"
#include "game/pickups/FinishLine.h"
#include "game/race/RacerController.h"
#include "game/race/TrackController.h"
#include "game/services/SDKManager.h"
#include "game/services/Version.h"
#include "tests/support/RaceScene.h"

using namespace engine;
using namespace skylane;

namespace {

using racescene::Controller;

// Starts a race from an empty world and cleared input. The one frame at the end is part of
// loading: callers ask for Controller() right after this returns.
void Load(int stored) {
    FrameLoop::ResetWorld();
    Input::Reset();
    racescene::LoadRace(stored, true, 1);
    FrameLoop::RunFrame(1.f / 60.f);  // the world builds on its first frame
}

struct Choice {
    int stored = 0;
    float length = 0.f;
    int racers = 0;
};

// The regular level with the most racers, the longest track breaking ties.
Choice PickLevel() {
    const LevelData& levels = LevelContent::Shared().levels;
    Choice best;
    // s runs over the stored level numbers, bonus levels included, while found counts only regular
    // ones; the loop ends once as many were seen as the catalogue holds. With 3 levels and a bonus
    // at s = 1 it tries 0, 2 and 3. The limit of 200 ends the search if that number is never
    // reached.
    for (int s = 0, found = 0; found < (int)levels.levels.size() && s < 200; ++s) {
        if (levels.IsBonusLevel(s)) continue;
        // Counted before the controller is checked, so a level that gives none still uses up its
        // turn.
        ++found;
        Load(s);
        WorldController* wc = Controller();
        if (!wc) continue;
        Choice c{s, wc->TrackController()->GetTotalDistance(), wc->RacerController()->Count()};
        // best starts with 0 racers, so the first level with a field replaces it. On a full tie
        // the earlier level stays.
        if (c.racers > best.racers || (c.racers == best.racers && c.length > best.length)) best = c;
    }
    return best;
}

void BM_Race(benchmark::State& state) {
    racescene::InitServices("bench");
    SettingsStore::Open("/tmp/skylane-bench-race.db");
    SettingsStore::Instance().DeleteAll();
    Choice level = PickLevel();
    // From here on the frame is the game's own (`--races`): screens laid out and drawn through the
    // screen renderer, the UI event system, the ad facade, the muted audio, the batch's test mode.
    const app::Options defaults;
    Localization::ChangeLanguage(defaults.lang);
    app::StartFrameServices();
    Audio::SetMasterVolume(0.f);
    Version::ForceTestMode(true);
    SDKManager::Instance();
    Graphics::WarmUp();
    app::RaceResult result;
    for (auto _ : state) {
        FrameLoop::ResetWorld();
        Input::Reset();
        racescene::LoadRace(level.stored, true, 1);
        app::RaceBatch batch;
        batch.Run(1, [&](const app::RaceResult& r) { result = r; });
    }
    state.counters["frames"] = (double)result.raceFrames;
    state.counters["racers"] = level.racers;
    state.counters["track_length"] = level.length;
    std::printf("RESULT race_ms_per_frame %.4f ms\n", result.msP50);
    std::printf("RESULT race_ms_p99 %.4f ms\n", result.msP99);
    std::printf("RESULT race_ms_max %.4f ms\n", result.msMax);
    std::printf("RESULT race_ms_load %.4f ms\n", result.msLoad);
    std::printf("RESULT race_ms_reload %.4f ms\n", result.msReload);
    std::printf("RESULT race_allocs_per_frame %.3f allocs\n", result.allocsPerFrame);
    std::printf("RESULT race_allocs_late %llu allocs\n", (unsigned long long)result.allocsLate);
    std::printf("RESULT race_allocs_total %llu allocs\n", (unsigned long long)result.allocsTotal);
    std::printf("RESULT race_draw_calls_max %d calls\n", result.drawCallsMax);
    std::printf("RESULT race_frames %d frames\n", result.raceFrames);
    std::printf("RESULT race_racers %d racers\n", level.racers);
    std::printf("RESULT race_level %d level\n", level.stored);
    // What the pickups did in that race (their work is part of the figures above).
    std::printf("RESULT race_pickups %d pickups\n", Collectible::PickedCount);
    std::printf("RESULT race_obstacles_broken %d obstacles\n", ObstacleAttribute::BrokenCount);
    std::printf("RESULT race_bombs_used %d bombs\n", RiderCollision::BombsUsed);
}

}  // namespace

// One pass is a whole race; without the fixed count the library would choose how many to run.
BENCHMARK(BM_Race)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
