// Canvas cost per frame: layout and geometry of the UI demo scene (about 120 elements, Chinese
// text with outlines), plus 32 playing sources ticking on the null audio backend.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/DemoUi.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"
#include "engine/ui/Canvas.h"

using namespace engine;

// Times a full rebuild of an unchanged scene. The counters come from the first canvas only and
// describe the last rebuild of the run.
static void BM_CanvasRebuild(benchmark::State& state) {
    FrameLoop::ResetWorld();
    Canvas::SetScreenSize(1080, 1920);
    app::BuildUiDemo();
    Canvas::RebuildAll();  // warm the glyph atlas
    size_t verts = 0;
    for (auto _ : state) {
        Canvas::RebuildAll();
        verts = Canvas::All()[0]->drawList().vertices.size();
        // Marks the count as used, so the compiler cannot drop the read.
        benchmark::DoNotOptimize(verts);
    }
    // Taken before the reset below, while the demo scene still stands.
    state.counters["vertices"] = (double)verts;
    state.counters["batches"] = (double)Canvas::All()[0]->drawList().batches.size();
    FrameLoop::ResetWorld();
}
BENCHMARK(BM_CanvasRebuild)->Unit(benchmark::kMicrosecond);

static void BM_AudioTick32(benchmark::State& state) {
    FrameLoop::ResetWorld();
    Audio::InitWith(AudioBackendKind::Null);
    std::vector<float> s(44100);
    // A step of 0.06 radians per sample at 44100 samples a second is a tone of about 421 Hz,
    // peaking at 0.3. The 44100 samples last one second.
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.06f * (float)i);
    auto clip = AudioClip::Create("tone", s.data(), s.size(), 1, 44100);
    for (int i = 0; i < 32; ++i) {
        auto* src = GameObject::Create("src")->AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->SetClip(clip);
        // Without looping, the one-second clip would run out after 60 ticks of 1/60 second, and
        // the later iterations would time finished sources.
        src->SetLoop(true);
        src->SetSpatialBlend(1.f);
        src->Play();
    }
    for (auto _ : state) {
        Audio::Tick(1.0 / 60.0);
        Audio::SyncPositions();
    }
    FrameLoop::ResetWorld();
    Audio::Shutdown();
}
BENCHMARK(BM_AudioTick32)->Unit(benchmark::kMicrosecond);

// The benchmarks run first because each one resets the world when it ends. The headline then
// builds its own scene, so its RESULT lines print whichever benchmarks were selected.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Headline: mean rebuild time over a fixed run.
    FrameLoop::ResetWorld();
    Canvas::SetScreenSize(1080, 1920);
    app::BuildUiDemo();
    // Left out of the timing, so first-time work such as filling the glyph atlas does not raise
    // the mean.
    Canvas::RebuildAll();
    const int n = 300;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) Canvas::RebuildAll();
    // Total time over n: 300 rebuilds in 600 ms would print 2.000.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
    std::printf("RESULT ui_canvas_rebuild_ms %.3f ms\n", ms);
    std::printf("RESULT ui_canvas_vertices %zu count\n", Canvas::All()[0]->drawList().vertices.size());
    std::printf("RESULT ui_canvas_batches %zu count\n", Canvas::All()[0]->drawList().batches.size());
    FrameLoop::ResetWorld();
    return 0;
}
