/*
 * Checks the sound components on a null audio backend, with frames stepped by hand. The stored
 * "sound" setting goes in before the manager's first frame, and the resulting mute flag is read
 * from the source on the same object. Pitch and volume are sampled over many copies, and a last
 * case creates a source while the audio service is down.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "game/audio/SoundRandom.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundPitcher.h"

using namespace skylane;
using engine::FrameLoop;
using engine::GameObject;

namespace {
class AudioComponents : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        engine::Audio::InitWith(engine::AudioBackendKind::Null);
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        // The setting is shared by the whole process, so it is removed for the tests that follow.
        engine::SettingsStore::Instance().DeleteKey("sound");
    }
};
}  // namespace

TEST_F(AudioComponents, AudioManagerAppliesTheSwitchOnlyAtStart) {
    struct Case {
        int stored;
        bool absent, muted;
    };
    // Only 100 means on: 0 and 7 both mute. An absent key counts as on, which is why the last case
    // ignores its 0.
    const Case cases[] = {{100, false, false}, {0, false, true}, {7, false, true}, {0, true, false}};
    for (const auto& c : cases) {
        FrameLoop::ResetWorld();
        if (c.absent)
            engine::SettingsStore::Instance().DeleteKey("sound");
        else
            engine::SettingsStore::Instance().SetInt("sound", c.stored);
        auto* go = GameObject::Create("ambient");
        auto* source = go->AddComponent<engine::AudioSource>();
        auto* manager = go->AddComponent<AudioManager>();
        FrameLoop::Step(1, 1.f / 60.f);
        EXPECT_EQ(manager->Audio, source);
        EXPECT_EQ(source->mute(), c.muted) << c.stored;
        // Later switch changes are not followed.
        engine::SettingsStore::Instance().SetInt("sound", c.muted ? 100 : 0);
        FrameLoop::Step(5, 1.f / 60.f);
        EXPECT_EQ(source->mute(), c.muted);
    }
}

TEST_F(AudioComponents, AudioManagerWithoutASourceLogsAnInformationLine) {
    // The capture must exist before the frame in which the manager starts, or the line would be
    // missed.
    LogCapture cap;
    GameObject::Create("bare")->AddComponent<AudioManager>();
    FrameLoop::Step(1, 1.f / 60.f);
    auto info = cap.Of(engine::LogLevel::Info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_NE(info[0].find("bare"), std::string::npos);
    EXPECT_TRUE(cap.Of(engine::LogLevel::Error).empty());
}

TEST_F(AudioComponents, SoundPitcherVariesEachCopy) {
    SoundRandom::InitState(5);
    // The starting values lie outside the allowed ranges, so the first copy replaces all four.
    float pmin = 9, pmax = 0, vmin = 9, vmax = 0;
    for (int i = 0; i < 200; ++i) {
        engine::AudioSource* source = nullptr;
        {
            engine::BuildScope scope;  // as in a template: the source exists before the pitcher wakes
            auto* go = GameObject::Create("shot");
            source = go->AddComponent<engine::AudioSource>();
            go->AddComponent<SoundPitcher>();
        }
        pmin = std::min(pmin, source->pitch()), pmax = std::max(pmax, source->pitch());
        vmin = std::min(vmin, source->volume()), vmax = std::max(vmax, source->volume());
    }
    EXPECT_GE(pmin, 0.99f);
    EXPECT_LE(pmax, 1.f);
    EXPECT_GE(vmin, 0.2f);
    EXPECT_LE(vmax, 0.3f);
    // Getting close to both ends shows that the volume really spreads over 0.2 to 0.3 and is not
    // stuck at one value. The fixed seed makes the 200 draws repeatable.
    EXPECT_LT(vmin, 0.21f);
    EXPECT_GT(vmax, 0.29f);
}

TEST_F(AudioComponents, SourcesMadeBeforeTheAudioServiceStartsAreSafe) {
    // Scenes may build sound objects before anything starts the audio service (tests, tools).
    engine::Audio::Shutdown();
    auto* go = GameObject::Create("early");
    auto* source = go->AddComponent<engine::AudioSource>();
    source->Stop();
    source->Play();
    // Play has started the service by itself, since nothing else did after the shutdown.
    EXPECT_TRUE(engine::Audio::IsInitialized());
    engine::Audio::InitWith(engine::AudioBackendKind::Null);
    EXPECT_FALSE(source->isPlaying());
}
