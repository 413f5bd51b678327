// The character animators of a full field: 17 riders wearing the real rigs (humanoid and stick
// figure), each advanced and written to its bones once per frame while the race changes their
// lean and sends them through landing, dances, loser animations and tricks. CPU time per 60 Hz
// frame for all 17 and heap allocations per frame after a warm-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/AllocCounter.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "game/character/AppearanceIds.h"
#include "game/character/CharacterEquipment.h"
#include "game/character/CharacterLooks.h"
#include "game/character/LookContent.h"
#include "game/character/RacerSkinner.h"

using namespace engine;
using namespace skylane;

namespace {

constexpr int Riders = 17;
constexpr float Dt = 1.f / 60.f;

struct Field {
    std::vector<RacerSkinner*> riders;
    std::vector<Animator*> animators;

    Field() {
        for (int i = 0; i < Riders; ++i) {
            BuildScope scope;
            GameObject* root = GameObject::Create("Rider");
            root->transform()->SetPosition({(float)i * 2.f, 0.f, 0.f});
            RacerSkinner* s = CharacterLooks::BuildCharacter(LookContent::Shared(), root->transform());
            riders.push_back(s);
        }
        for (int i = 0; i < Riders; ++i)
            riders[(size_t)i]->ChangeSkin(static_cast<SkinName>((i * 7) % (int)SkinNames().size()));
        for (RacerSkinner* s : riders)
            if (auto* a = s->GetCurrentEquipment()->GetComponent<Animator>()) animators.push_back(a);
    }

    // What a race does to the riders at frame f: steering every frame, a trick now and then, and in
    // the last part of each 20 s cycle the finish: landing, a dance or a loser animation.
    void Drive(int f) {
        const int phase = f % 1200;
        for (size_t i = 0; i < riders.size(); ++i) {
            RacerSkinner* s = riders[i];
            const float t = (float)f * Dt + (float)i;
            if (phase < 900) {
                if (phase == 0) s->ChangeToDefaultAnimation();
                s->SetDirection(std::sin(t * 1.3f), 0.6f * std::cos(t * 0.7f));
                if ((f + (int)i * 37) % 240 == 0) s->TrickAnimation();
            } else if (phase == 900) {
                if (i == 0)
                    s->ChangeToWinAnimation(static_cast<Win>(1 + (f / 1200) % 17), true);
                else
                    s->ChangeToLooseAnimation(i % 2 ? Loose::Loose01 : Loose::Loose02, true);
            } else if (phase == 1000 && i % 3 == 0) {
                s->ChangeToWinAnimation(static_cast<Win>(1 + (int)(i + (size_t)f / 1200) % 17), true);
            }
        }
    }
};

void BM_AnimateField(benchmark::State& state) {
    FrameLoop::ResetWorld();
    Field field;
    int f = 0;
    for (; f < 1200 * 2; ++f) {  // warm: every state reached once
        field.Drive(f);
        FrameLoop::RunFrame(Dt);
    }
    std::vector<double> frameUs;
    frameUs.reserve(1 << 16);
    uint64_t allocs = 0;
    int frames = 0;
    for (auto _ : state) {
        for (int n = 0; n < 1200; ++n, ++f) {
            field.Drive(f);
            const uint64_t a0 = app::AllocCounter::Count();
            const auto t0 = std::chrono::steady_clock::now();
            for (Animator* a : field.animators) a->Advance(Dt);
            const auto t1 = std::chrono::steady_clock::now();
            allocs += app::AllocCounter::Count() - a0;
            ++frames;
            if (frameUs.size() < frameUs.capacity())
                frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    }
    std::sort(frameUs.begin(), frameUs.end());
    const double median = frameUs.empty() ? 0.0 : frameUs[frameUs.size() / 2];
    state.counters["riders"] = (double)field.animators.size();
    std::printf("RESULT anim_field_us_per_frame %.2f us\n", median);
    std::printf("RESULT anim_field_allocs_per_frame %.3f allocs\n", frames ? (double)allocs / frames : 0.0);
    std::printf("RESULT anim_field_riders %zu riders\n", field.animators.size());
    FrameLoop::ResetWorld();
}

}  // namespace

BENCHMARK(BM_AnimateField)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
