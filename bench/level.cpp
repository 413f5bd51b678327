// Building a race track: the longest level of the catalogue chained from its templates, with
// pieces dressed and colliders made, as a scene start does it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "game/level/LevelContent.h"
#include "game/level/TrackBuilder.h"
#include "game/level/TrackFactory.h"
#include "game/race/Block.h"

using namespace engine;
using namespace skylane;

namespace {

// Levels rise in length through the catalogue (the level tests pin it): the last is the longest.
const LevelSetup& Longest(const LevelContent& c) { return c.levels.levels.back(); }

size_t g_objects = 0, g_waypoints = 0;

void BuildOnce(const LevelContent& content, const LevelSetup& level) {
    FrameLoop::ResetWorld();
    GameObject* g = GameObject::Create("factories");
    content.AddFactories(g);
    auto blocks = BuildTrack(*g->GetComponent<TrackFactory>(), level.blocks);
    g_waypoints = CollectWaypoints(blocks).size();
    g_objects = Runtime::Objects().size();
}

void BM_BuildLongestTrack(benchmark::State& state) {
    const LevelContent& content = LevelContent::Shared();
    const LevelSetup& level = Longest(content);
    for (auto _ : state) BuildOnce(content, level);
    state.counters["objects"] = static_cast<double>(g_objects);
    state.counters["waypoints"] = static_cast<double>(g_waypoints);
}
BENCHMARK(BM_BuildLongestTrack)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsoleLevel(LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Headline: median of a few builds.
    const LevelContent& content = LevelContent::Shared();
    const LevelSetup& level = Longest(content);
    std::vector<double> ms;
    for (int i = 0; i < 9; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        BuildOnce(content, level);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("RESULT level_build_longest_ms %.2f ms\n", ms[ms.size() / 2]);
    std::printf("RESULT level_build_longest_objects %zu objects\n", g_objects);
    std::printf("RESULT level_build_longest_waypoints %zu waypoints\n", g_waypoints);
    FrameLoop::ResetWorld();
    return 0;
}
