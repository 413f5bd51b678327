/*
 * Checks the race music's volume fades and its reaction to the stored sound setting and to the
 * open and close events. World drives the fades over stepped frames, while BackGroundSongManager
 * sets mute on the same source, so volume and mute are tested apart. The setting outlives a world
 * reset, which is why the fixture deletes it before and after.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "game/audio/BackGroundSongManager.h"
#include "game/audio/RaceAudio.h"
#include "game/flow/World.h"
#include "game/services/EventManager.h"

using namespace skylane;
using engine::FrameLoop;
using engine::GameObject;

namespace {

class RaceMusic : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        engine::Audio::InitWith(engine::AudioBackendKind::Null);
        engine::SettingsStore::Instance().DeleteKey("sound");
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        engine::SettingsStore::Instance().DeleteKey("sound");
    }
};

// Quadratic ease-out: halfway through the time, 0.5 * 1.5 = 0.75 of the change is done.
float OutQuad(float u) { return u * (2.f - u); }

}  // namespace

TEST_F(RaceMusic, FadesInOverTenSecondsAndOutOverOneThenStops) {
    auto* go = GameObject::Create("World");
    auto* world = go->AddComponent<World>();
    world->SetEnabled(false);  // no level build: only the music is under test
    world->backgroundMusic = RaceAudio::AddRaceMusic(go);
    auto* music = world->backgroundMusic;
    ASSERT_NE(music->clip(), nullptr);
    EXPECT_TRUE(music->loop());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->volume(), 0.f);

    world->SetBackgroundMusic(true);
    EXPECT_TRUE(music->isPlaying());
    // Half of the ten second fade gives 0.3 * 0.75 = 0.225. The 301 frames that follow run one
    // past the end, so rounding in the summed frame times cannot leave the fade short.
    FrameLoop::Step(300, 1.f / 60.f);  // 5 s
    EXPECT_NEAR(music->volume(), 0.3f * OutQuad(0.5f), 0.01f);
    FrameLoop::Step(301, 1.f / 60.f);
    EXPECT_NEAR(music->volume(), 0.3f, 1e-5f);

    world->SetBackgroundMusic(false);
    // Halfway through the one second fade-out a quarter of the volume is left, 0.3 * 0.25 = 0.075,
    // and the source must still be playing.
    FrameLoop::Step(30, 1.f / 60.f);
    EXPECT_NEAR(music->volume(), 0.3f * (1.f - OutQuad(0.5f)), 0.01f);
    EXPECT_TRUE(music->isPlaying());
    FrameLoop::Step(32, 1.f / 60.f);
    EXPECT_NEAR(music->volume(), 0.f, 1e-6f);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(RaceMusic, FollowsTheSoundSwitchAtStartAndOnChange) {
    // With 0 stored the music starts muted, yet OpenSound must still unmute it: the event alone
    // decides, without the setting being rewritten.
    for (int stored : {100, 0}) {
        FrameLoop::ResetWorld();
        engine::SettingsStore::Instance().SetInt("sound", stored);
        auto* music = RaceAudio::AddRaceMusic(nullptr);
        auto* manager = music->GetComponent<BackGroundSongManager>();
        ASSERT_NE(manager, nullptr);
        FrameLoop::Step(1, 1.f / 60.f);  // Start
        EXPECT_EQ(music->mute(), stored != 100);
        auto& bus = EventManager::Instance();
        bus.DispatchClientEvent(ClientEventType::CloseSound);
        EXPECT_TRUE(music->mute());
        bus.DispatchClientEvent(ClientEventType::OpenSound);
        EXPECT_FALSE(music->mute());
        engine::Runtime::Destroy(music->gameObject());
        // The listener counts are read after a frame, once the destruction has been carried out.
        FrameLoop::Step(1, 1.f / 60.f);
        EXPECT_EQ(bus.ListenerCount(ClientEventType::OpenSound), 0);  // left the bus with its object
        EXPECT_EQ(bus.ListenerCount(ClientEventType::CloseSound), 0);
    }
}
