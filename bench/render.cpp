// Frames per second and draw calls of the render demo scene at 540 x 960 (run under Xvfb or with
// SDL's offscreen driver), and the renderer's CPU cost per frame on the null backend.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "app/DemoRender.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Graphics.h"

using namespace engine;

namespace {
void Scene(bool headless) {
    Graphics::Init({headless, 540, 960, "bench", false});
    FrameLoop::ResetWorld();
    Random::InitState(7);
    app::BuildRenderDemo();
    FrameLoop::Step(30, 1.f / 60.f);  // warm up: uploads, particles in flight
}

void BM_RenderDemoFrame(benchmark::State& state) {
    Scene(false);
    if (!Graphics::HasGL()) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) FrameLoop::RunFrame(1.f / 60.f);
    state.counters["draw_calls"] = Graphics::LastFrameStats().drawCalls;
}
BENCHMARK(BM_RenderDemoFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderDemoFrameNullBackend(benchmark::State& state) {
    Scene(true);
    for (auto _ : state) FrameLoop::RunFrame(1.f / 60.f);
    state.counters["draw_calls"] = Graphics::LastFrameStats().drawCalls;
}
BENCHMARK(BM_RenderDemoFrameNullBackend)->Unit(benchmark::kMicrosecond);

// The headline figures, measured the same way on every run.
void Headline() {
    Scene(false);
    if (!Graphics::HasGL()) {
        std::printf("RESULT render_demo_fps 0 fps\n");
        return;
    }
    const int frames = 240;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) FrameLoop::RunFrame(1.f / 60.f);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("RESULT render_demo_fps %.1f fps\n", frames / s);
    std::printf("RESULT render_demo_draw_calls %d calls\n", Graphics::LastFrameStats().drawCalls);
    std::printf("RESULT render_demo_triangles %d triangles\n", Graphics::LastFrameStats().triangles);
    Scene(true);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) FrameLoop::RunFrame(1.f / 60.f);
    s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("RESULT render_demo_null_ms_per_frame %.3f ms\n", s * 1000.0 / frames);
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
