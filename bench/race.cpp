// One whole headless race of the longest level with the largest field: CPU time per 60 Hz frame
// (median) and heap allocations per frame after the first second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AllocCounter.h"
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
    // Must come before PickLevel loads the first race, so that no settings kept from an earlier
    // run carry over into this one.
    SettingsStore::Instance().DeleteAll();
    Choice level = PickLevel();
    std::vector<double> frameMs;
    uint64_t allocs = 0;
    int measuredFrames = 0;
    for (auto _ : state) {
        Load(level.stored);
        WorldController* race = Controller();
        // Reset for each pass, so the printed figures describe the last race only.
        frameMs.clear();
        allocs = 0;
        measuredFrames = 0;
        // At most 18,000 frames, five simulated minutes, in case the race doesn't end by itself.
        for (int f = 0; f < 60 * 60 * 5; ++f) {
            // The allocation counter is read outside the two clock readings, so reading it isn't
            // part of the frame time.
            uint64_t a0 = app::AllocCounter::Count();
            auto t0 = std::chrono::steady_clock::now();
            FrameLoop::RunFrame(1.f / 60.f);
            auto t1 = std::chrono::steady_clock::now();
            uint64_t a1 = app::AllocCounter::Count();
            WorldController* wc = Controller();
            // Checked after the frame has run, so the frame that ends the race is left out of the
            // figures. The old pointer is only compared, not followed, as its object may be gone
            // by then.
            if (!wc || wc != race || wc->IsPausingForReload()) break;  // collected: the scene reloads
            frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            // Allocations are counted from the second simulated second on, whereas the frame times
            // above include the first.
            if (f >= 60) {
                allocs += a1 - a0;
                ++measuredFrames;
            }
        }
    }
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    // The median keeps a few slow frames, such as those at the start, from shifting the result.
    // With an even count it is the upper of the two middle values.
    double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    double perFrame = measuredFrames ? (double)allocs / measuredFrames : 0.0;
    state.counters["frames"] = (double)frameMs.size();
    state.counters["racers"] = level.racers;
    state.counters["track_length"] = level.length;
    std::printf("RESULT race_ms_per_frame %.4f ms\n", median);
    std::printf("RESULT race_allocs_per_frame %.2f allocs\n", perFrame);
    std::printf("RESULT race_frames %zu frames\n", frameMs.size());
    std::printf("RESULT race_racers %d racers\n", level.racers);
    // What the pickups did in that race (their work is part of the figures above).
    std::printf("RESULT race_pickups %d pickups\n", Collectible::PickedCount);
    std::printf("RESULT race_obstacles_broken %d obstacles\n", ObstacleAttribute::BrokenCount);
    std::printf("RESULT race_bombs_used %d bombs\n", RiderCollision::BombsUsed);
}

}  // namespace

// One pass is a whole race; without the fixed count the library would choose how many to run.
BENCHMARK(BM_Race)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
