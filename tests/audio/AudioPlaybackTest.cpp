/*
 * Plays generated sine clips through AudioSource components and checks when they start, pause,
 * loop and end. The AudioFrames tests run on both the loopback and the null backend, where time
 * moves on with FrameLoop, so that durations can be counted in frames. Each of them starts from an
 * empty world and a fresh backend, makes a source with MakeSource, calls Play and then steps
 * frames while watching isPlaying. What was mixed can be measured on the loopback backend, so
 * checks of loudness are limited to it. The AudioDevice tests instead cover a device that runs by
 * the wall clock and the start with audio disabled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Sine(float seconds, int rate = 44100, float amp = 0.5f) {
    // Rounding keeps a product that falls just under a whole number from losing a sample.
    size_t n = (size_t)std::lround(seconds * (float)rate);
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = amp * std::sin(6.2831853f * 440.f * (float)i / (float)rate);
    return AudioClip::Create("sine", s.data(), n, 1, rate);
}

class AudioFrames : public ::testing::TestWithParam<AudioBackendKind> {
protected:
    void SetUp() override {
        // Must be set before the backend starts, because OpenAL Soft reads it when it picks its
        // output driver.
        setenv("ALSOFT_DRIVERS", "null", 1);
        FrameLoop::ResetWorld();
        Audio::InitWith(GetParam());
        Audio::SetMasterVolume(1.f);
        // Stops the test if another backend came up instead; the mix peak checks would then mean
        // nothing.
        if (GetParam() == AudioBackendKind::Loopback) {
            ASSERT_EQ(Audio::BackendName(), "openal-loopback");
        }
    }
    void TearDown() override {
        // The world goes first, so that sources are dealt with while their backend is still
        // running.
        FrameLoop::ResetWorld();
        Audio::Shutdown();
    }
    // Frames (at 1/60 s) from Play until isPlaying turns false.
    int FramesUntilDone(AudioSource* src, int limit = 600) {
        // The frame runs before the check, so the result counts frames run, starting at 1. A
        // source still playing after the limit, 10 s by default, gives -1, which fails the
        // callers' checks.
        for (int f = 1; f <= limit; ++f) {
            FrameLoop::RunFrame(1.f / 60.f);
            if (!src->isPlaying()) return f;
        }
        return -1;
    }
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip) {
        auto* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
        // Turned off before the clip is set, so that playback begins at the test's own Play call.
        src->playOnAwake = false;
        src->SetClip(std::move(clip));
        return src;
    }
};

TEST_P(AudioFrames, PlayingUntilLengthOverPitch) {
    struct Case {
        float pitch;
        int frames;  // 0.5 s / pitch at 60 frames per second
    };
    for (Case c : {Case{1.f, 30}, Case{2.f, 15}, Case{0.5f, 60}}) {
        auto* src = MakeSource(Sine(0.5f));
        src->SetPitch(c.pitch);
        EXPECT_FALSE(src->isPlaying());
        src->Play();
        EXPECT_TRUE(src->isPlaying());
        int frames = FramesUntilDone(src);
        // One frame of tolerance covers an end that falls on a frame boundary.
        EXPECT_NEAR(frames, c.frames, 1) << "pitch " << c.pitch << " " << Audio::BackendName();
    }
}

// Both clips last 12 frames. The second is stopped after 3, and the 30 frames that follow run well
// past where it would have ended, so a late or repeated event would show in the counts.
TEST_P(AudioFrames, FinishedFiresOnceAtTheEndButNotOnStop) {
    auto* a = MakeSource(Sine(0.2f));
    auto* b = MakeSource(Sine(0.2f));
    int aDone = 0, bDone = 0;
    auto sa = a->OnFinished().Subscribe([&](const rx::Unit&) { ++aDone; });
    auto sb = b->OnFinished().Subscribe([&](const rx::Unit&) { ++bDone; });
    a->Play();
    b->Play();
    FrameLoop::Step(3);
    b->Stop();
    FrameLoop::Step(30);
    EXPECT_EQ(aDone, 1);
    EXPECT_EQ(bDone, 0);
    EXPECT_FALSE(a->isPlaying());
}

TEST_P(AudioFrames, MuteSilencesWithoutStopping) {
    auto* src = MakeSource(Sine(0.5f));
    src->SetMute(true);
    src->Play();
    FrameLoop::Step(12);
    EXPECT_TRUE(src->isPlaying());
    // Twelve frames are 0.2 s, so the position has to move on while the source is muted.
    EXPECT_GT(src->time(), 0.15f);
    if (GetParam() == AudioBackendKind::Loopback) {
        EXPECT_LT(Audio::LastMixPeak(), 1e-3f);  // dither only
    }
    src->SetMute(false);
    FrameLoop::Step(2);
    if (GetParam() == AudioBackendKind::Loopback) {
        EXPECT_GT(Audio::LastMixPeak(), 0.2f);
    }
    // 14 of the clip's 30 frames have gone by, muted ones included, which leaves 16.
    EXPECT_NEAR(FramesUntilDone(src), 30 - 14, 1);
}

TEST_P(AudioFrames, LoopingAndPauseKeepPlaybackAlive) {
    auto* src = MakeSource(Sine(0.1f));
    src->SetLoop(true);
    src->Play();
    FrameLoop::Step(40);  // four lengths
    EXPECT_TRUE(src->isPlaying());
    // Looping is switched off before the pause so that the clip can run out after UnPause; a
    // looping source would make FramesUntilDone return -1.
    src->SetLoop(false);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    float t = src->time();
    FrameLoop::Step(30);
    // A paused source reports that it isn't playing, yet it keeps its position.
    EXPECT_NEAR(src->time(), t, 1e-3f);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_GT(FramesUntilDone(src), 0);
}

TEST_P(AudioFrames, ThirtyTwoSourcesPlayTogether) {
    auto clip = Sine(1.f);
    std::vector<AudioSource*> all;
    for (int i = 0; i < 32; ++i) {
        all.push_back(MakeSource(clip));
        // 32 sines in step at 0.5 * 0.02 add up to a peak of 0.32, which stays below clipping.
        all.back()->SetVolume(0.02f);
        all.back()->Play();
    }
    FrameLoop::Step(10);
    int playing = 0;
    for (auto* s : all) playing += s->isPlaying();
    EXPECT_EQ(playing, 32);
    EXPECT_GE(Audio::MaxVoices(), 32);
}

TEST_P(AudioFrames, PlayOnAwakeStartsWhenEnabledAndDisableStops) {
    auto clip = Sine(1.f);
    auto* go = GameObject::Create("auto");
    // The object is made inactive before the component is added, so the clip is in place by the
    // time activation triggers the start. This test leaves playOnAwake at its default.
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->SetClip(clip);
    EXPECT_FALSE(src->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
}

// Runs each AudioFrames test once per backend and ends its name in Loopback or Null.
INSTANTIATE_TEST_SUITE_P(Backends, AudioFrames, ::testing::Values(AudioBackendKind::Loopback, AudioBackendKind::Null),
                         [](const auto& info) { return info.param == AudioBackendKind::Null ? "Null" : "Loopback"; });

// OpenAL Soft's null output driver plays in real time: the wall clock decides.
TEST(AudioDevice, NullDriverEndsAfterLengthOverPitch) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    FrameLoop::ResetWorld();
    Audio::InitWith(AudioBackendKind::Device);
    ASSERT_EQ(Audio::BackendName(), "openal");
    auto clip = Sine(0.4f);
    for (float pitch : {1.f, 2.f}) {
        auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->SetClip(clip);
        src->SetPitch(pitch);
        auto t0 = std::chrono::steady_clock::now();
        src->Play();
        EXPECT_TRUE(src->isPlaying());
        // No frames are run here: isPlaying has to turn false by the device's own progress. The 3
        // s bound keeps a stuck device from hanging the test.
        while (src->isPlaying() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(3))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Never early; late only by the device's mixing period and a busy machine.
        EXPECT_GE(secs, 0.4 / pitch - 0.03) << "pitch " << pitch;
        // At pitch 2 the clip lasts 0.2 s, so the accepted range is 0.17 to 0.35 s.
        EXPECT_LE(secs, 0.4 / pitch + 0.15) << "pitch " << pitch;
    }
    FrameLoop::ResetWorld();
    Audio::Shutdown();
}

// Disabled audio still has to offer the 32 voices that the game can count on elsewhere.
TEST(AudioDevice, InitDisabledRunsOnNullBackend) {
    Audio::Init(false);
    EXPECT_EQ(Audio::BackendName(), "null");
    EXPECT_GE(Audio::MaxVoices(), 32);
    Audio::Shutdown();
}

}  // namespace
