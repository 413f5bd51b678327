// Cost of one bot's obstacle sensing (one skill tick): the advice of ObstacleAvoidance along a
// 3 km corridor with 300 obstacles (one per 10 m), both on open stretches and in front of obstacles, with the
// heap allocations per call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "app/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/ai/ObstacleAvoidance.h"

using namespace engine;
using namespace skylane;

namespace {

constexpr float CorridorLength = 3000.f;
constexpr int Obstacles = 300;

// Filled by the benchmark and printed by main afterwards. If a filter on the command line leaves
// the benchmark out, main prints the zeros set here.
struct Results {
    double usPerCall = 0, allocsPerCall = 0, avoidShare = 0, castsPerCall = 0;
} g_results;

void BM_ObstacleAvoidance(benchmark::State& state) {
    for (auto _ : state) {
        FrameLoop::ResetWorld();
        // The fixed seed gives each run the same obstacles, so the share of advising calls and the
        // casts per call can be compared between builds.
        Random::InitState(3);
        const int layer = LayerMask::NameToLayer("Obstacles");
        for (int i = 0; i < Obstacles; ++i) {
            GameObject* g = GameObject::Create("obstacle");
            g->SetLayer(layer);
            // Elements in braces are evaluated left to right, so the seeded draws go to x, y and z
            // in that order; as plain function arguments their order would be up to the compiler.
            g->transform()->SetPosition({Random::Range(-6.f, 6.f), Random::Range(-4.f, 4.f),
                                         Random::Range(50.f, CorridorLength)});
            g->AddComponent<BoxCollider>()->SetSize({Random::Range(1.f, 6.f), Random::Range(1.f, 4.f), 1.f});
        }
        // No frame runs in this benchmark, so the positions set above are handed to the physics
        // world here, before the first cast.
        Physics::SyncTransforms();
        auto* sensor = GameObject::Create("Bot")->AddComponent<ObstacleAvoidance>();
        sensor->center = GameObject::Create("Center")->transform();
        sensor->player = GameObject::Create("Rider")->transform();

        const int calls = 4000;
        int avoiding = 0;
        // Calls outside the measurement, so that one-time allocations don't count towards the
        // average.
        for (int warm = 0; warm < 50; ++warm) sensor->GetAvoidance();
        // Both counters are running totals; the figures come from the difference to these starting
        // values.
        const long casts0 = sensor->CastCount();
        const uint64_t allocs0 = app::AllocCounter::Count();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) {
            // Advances 3000 / 4000 = 0.75 m per call, ending at 2999.25 m. The offsets below cycle
            // x through -3..3 and y through -2..2, repeating after 35 calls.
            float z = CorridorLength * (float)i / calls;
            sensor->center->SetPosition({0.f, 0.f, z + 4.f});
            sensor->player->SetPosition({(float)(i % 7) - 3.f, (float)(i % 5) - 2.f, z});
            avoiding += sensor->GetAvoidance().Avoid ? 1 : 0;
        }
        auto t1 = std::chrono::steady_clock::now();
        g_results.usPerCall = std::chrono::duration<double, std::micro>(t1 - t0).count() / calls;
        g_results.allocsPerCall = (double)(app::AllocCounter::Count() - allocs0) / calls;
        g_results.avoidShare = (double)avoiding / calls;
        g_results.castsPerCall = (double)(sensor->CastCount() - casts0) / calls;
        state.counters["us_per_call"] = g_results.usPerCall;
        FrameLoop::ResetWorld();
    }
}
// The library's own time also covers building the world; us_per_call comes from the inner clock
// around the calls alone.
BENCHMARK(BM_ObstacleAvoidance)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("RESULT avoidance_us_per_call %.1f us\n", g_results.usPerCall);
    std::printf("RESULT avoidance_casts_per_call %.1f casts\n", g_results.castsPerCall);
    std::printf("RESULT avoidance_allocs_per_call %.2f allocs\n", g_results.allocsPerCall);
    std::printf("RESULT avoidance_share_advising %.2f\n", g_results.avoidShare);
    return 0;
}
