// Draw calls of the race as the player sees it, with the largest field of riders in their skins,
// jetpacks, flames and trails: the start hover and the first half minute of racing at 540 x 960.
// The renderer keeps its counters on the null backend, so this runs headless and gives the same
// figures as a window. Also the cost of building one racer's character.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Graphics.h"
#include "game/character/CharacterLooks.h"
#include "game/character/LookContent.h"
#include "game/flow/WorldController.h"
#include "game/level/LevelContent.h"
#include "game/race/RacerController.h"
#include "tests/support/RaceScene.h"

using namespace engine;
using namespace skylane;

namespace {

void Load(int stored) {
    FrameLoop::ResetWorld();
    Input::Reset();
    racescene::LoadRace(stored, true, 1);
    FrameLoop::RunFrame(1.f / 60.f);
}

// The stored level with the most racers.
int LargestField() {
    int best = 0, racers = 0;
    for (int s = 0; s < 24; ++s) {
        Load(s);
        WorldController* wc = racescene::Controller();
        if (wc && wc->RacerController()->Count() > racers) {
            racers = wc->RacerController()->Count();
            best = s;
        }
    }
    return best;
}

void BM_BuildCharacter(benchmark::State& state) {
    FrameLoop::ResetWorld();
    const LookContent& looks = LookContent::Shared();
    GameObject* root = GameObject::Create("Riders");
    for (auto _ : state) {
        GameObject* go = GameObject::Create("Rider", root->transform());
        benchmark::DoNotOptimize(CharacterLooks::BuildCharacter(looks, go->transform()));
    }
    FrameLoop::ResetWorld();
}
BENCHMARK(BM_BuildCharacter)->Unit(benchmark::kMicrosecond)->Iterations(200);

void Headline() {
    racescene::InitServices("bench");
    SettingsStore::Open("/tmp/skylane-bench-riders.db");
    SettingsStore::Instance().DeleteAll();
    const int stored = LargestField();
    Load(stored);
    WorldController* wc = racescene::Controller();
    const int racers = wc ? wc->RacerController()->Count() : 0;
    std::vector<int> calls;
    for (int f = 0; f < 60 * 35; ++f) {
        FrameLoop::RunFrame(1.f / 60.f);
        if (racescene::Controller() != wc) break;
        calls.push_back(Graphics::LastFrameStats().drawCalls);
    }
    std::vector<int> sorted = calls;
    std::sort(sorted.begin(), sorted.end());
    std::printf("RESULT riders_racers %d racers (stored level %d)\n", racers, stored);
    std::printf("RESULT riders_draw_calls_max %d calls\n", sorted.empty() ? 0 : sorted.back());
    std::printf("RESULT riders_draw_calls_median %d calls\n", sorted.empty() ? 0 : sorted[sorted.size() / 2]);
    std::printf("RESULT riders_frames %zu frames\n", calls.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Headline();
    FrameLoop::ResetWorld();
    Graphics::Shutdown();
    benchmark::Shutdown();
    return 0;
}
