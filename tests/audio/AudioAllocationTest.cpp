/*
 * Plays 32 spatial sources on the null audio backend and checks that moving and ticking them
 * allocates no memory, even while some of them finish.
 */
#include <gtest/gtest.h>

#include "support/CountingAllocator.h"

#include <cmath>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"

namespace {

using namespace engine;

TEST(AudioAllocations, TickingPlayingSourcesAllocatesNothing) {
    FrameLoop::ResetWorld();
    Audio::InitWith(AudioBackendKind::Null);
    std::vector<float> s(4410, 0.1f);
    auto clip = AudioClip::Create("tone", s.data(), s.size(), 1, 44100);
    std::vector<AudioSource*> all;
    for (int i = 0; i < 32; ++i) {
        auto* src = GameObject::Create("src")->AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->SetClip(clip);
        // Even sources loop and odd ones end, so both paths are counted.
        src->SetLoop(i % 2 == 0);
        src->SetSpatialBlend(1.f);
        src->Play();
        all.push_back(src);
    }
    // Ticks once uncounted, leaving first-time setup out of the result.
    Audio::Tick(1.0 / 60.0);
    long allocs = alloc_count::During([&] {
        // The clip lasts 4410 / 44100 = 0.1 s and 20 ticks cover about 0.33 s, so source 1 has
        // stopped and source 0 still plays.
        for (int f = 0; f < 20; ++f) {  // the non-looping half finishes in here
            for (auto* src : all) src->transform()->SetPosition({(float)f, 0, 0});
            Audio::Tick(1.0 / 60.0);
            Audio::SyncPositions();
        }
    });
    EXPECT_EQ(allocs, 0);
    EXPECT_TRUE(all[0]->isPlaying());
    EXPECT_FALSE(all[1]->isPlaying());
    FrameLoop::ResetWorld();
    Audio::Shutdown();
}

}  // namespace
