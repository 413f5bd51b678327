// A frame of 2,000 components updating: the cost of the runtime's update path per component, and
// the heap allocations the loop makes per frame once warm (should be none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "tests/support/CountingAllocator.h"

using namespace engine;

namespace {
// Keep this a multiple of 4: BuildWorld makes Components / 4 = 500 objects with four spinners
// each, and the per-component time divides by the full number.
constexpr int Components = 2000;

// Does next to no work per call, so the measured time is mostly the loop's own cost of reaching
// each component.
struct Spinner : Component {
    float angle = 0.f;
    void Update() override { angle += 90.f * Time::DeltaTime(); }
    void FixedUpdate() override { angle *= 0.999f; }
};

double g_nsPerComponent = 0.0;
double g_allocsPerFrame = 0.0;

void BuildWorld() {
    FrameLoop::ResetWorld();
    for (int i = 0; i < Components / 4; ++i) {
        GameObject* go = GameObject::Create("spinners");
        for (int k = 0; k < 4; ++k) go->AddComponent<Spinner>();
    }
    FrameLoop::Step(10, 1.f / 60.f);  // Start, warm the lists
}

void BM_FrameOf2000Components(benchmark::State& state) {
    BuildWorld();
    int64_t frames = 0;
    long allocs = 0;
    for (auto _ : state) {
        // Counts the allocations of this one frame only; the benchmark's own bookkeeping stays
        // outside.
        allocs += alloc_count::During([] { FrameLoop::RunFrame(1.f / 60.f); });
        ++frames;
    }
    state.SetItemsProcessed(frames * Components);
    state.counters["allocs_per_frame"] = frames ? (double)allocs / (double)frames : 0.0;
    g_allocsPerFrame = frames ? (double)allocs / (double)frames : 0.0;
}
// With no fixed iteration count the library may call the function several times with growing
// counts. Each call rebuilds the world, and the last one leaves its value in g_allocsPerFrame.
BENCHMARK(BM_FrameOf2000Components)->Unit(benchmark::kMicrosecond);

// Timed separately, without the counting switch in the loop.
void MeasureHeadline() {
    BuildWorld();
    const int frames = 2000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) FrameLoop::RunFrame(1.f / 60.f);
    auto t1 = std::chrono::steady_clock::now();
    double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
    // For example, 40 ms for 2000 frames is 20,000 ns per frame, or 10 ns for each of the 2000
    // components.
    g_nsPerComponent = ns / frames / Components;
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Must follow Initialize, which removes the flags it knows from argv; whatever flag is left is
    // an error and ends the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MeasureHeadline();
    std::printf("RESULT core_ns_per_component_update %.2f ns\n", g_nsPerComponent);
    std::printf("RESULT core_allocs_per_frame %.2f allocs\n", g_allocsPerFrame);
    FrameLoop::ResetWorld();
    return 0;
}
