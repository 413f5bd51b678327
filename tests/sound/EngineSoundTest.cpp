/*
 * Builds a small racer hierarchy, sets the agent's speed, steps the frame loop and reads back what
 * EngineSoundFX did to the audio source and the streak particles. The path under test runs from
 * WaypointsAgent speed through a 20 ms timer to volume, pitch and emission, with WaypointsMover
 * able to force the rest state by finishing. MakeRider supplies the wiring, either with a
 * synthetic hum or through RaceAudio. The fixture resets the world around the tests and seeds
 * SoundRandom, so the base pitch repeats from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "game/audio/SoundRandom.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/rx/Observable.h"
#include "game/audio/EngineSoundFX.h"
#include "game/audio/RaceAudio.h"
#include "game/audio/SoundContent.h"
#include "game/race/JetControl.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

using namespace skylane;
using engine::FrameLoop;
using engine::GameObject;

namespace {

struct Rider {
    WaypointsAgent* agent;
    WaypointsMover* mover;
    EngineSoundFX* fx;
    engine::ParticleSystem* streaks;
    engine::AudioSource* source;
};

// raceAudio: the engine sound exactly as the race scene attaches it, with the game's clip.
Rider MakeRider(float maxSpeed, bool raceAudio = false) {
    // Components added inside the scope wake when it closes on return. That is why speedEffect and
    // moveAgent can still be assigned after AddComponent; without the scope, Awake would run
    // before those links exist.
    engine::BuildScope scope;
    Rider r{};
    auto* root = GameObject::Create("Racer");
    auto* moverGo = GameObject::Create("Mover", root->transform());
    moverGo->AddComponent<JetControl>();
    r.mover = moverGo->AddComponent<WaypointsMover>();
    r.agent = moverGo->AddComponent<WaypointsAgent>();
    r.agent->maxSpeed = maxSpeed;
    auto* rider = GameObject::Create("Rider", root->transform());
    rider->AddComponent<RiderSystem>()->moveAgent = r.agent;
    if (raceAudio) {
        // This source sits on the rider itself, while the attached engine sound lives on a child
        // object with a source of its own. A later test climbs from the effect to its parent to
        // prove that this one stays untouched.
        rider->AddComponent<engine::AudioSource>()->playOnAwake = false;  // like the player's force-field hum
        r.fx = RaceAudio::AttachEngineSound(rider);
        r.source = r.fx->gameObject()->GetComponent<engine::AudioSource>();
        r.streaks = r.fx->speedEffect;
        return r;
    }
    r.source = rider->AddComponent<engine::AudioSource>();
    // 4410 mono samples at 44100 Hz make a 0.1 s clip, short enough to need looping.
    std::vector<float> hum(4410, 0.1f);
    r.source->SetClip(engine::AudioClip::Create("hum", hum.data(), hum.size(), 1, 44100));
    r.source->SetLoop(true);
    r.source->playOnAwake = false;
    auto* streakGo = GameObject::Create("Streaks", rider->transform());
    r.streaks = streakGo->AddComponent<engine::ParticleSystem>();
    r.streaks->playOnAwake = false;
    r.fx = rider->AddComponent<EngineSoundFX>();
    r.fx->speedEffect = r.streaks;
    return r;
}

class EngineSound : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        engine::Audio::InitWith(engine::AudioBackendKind::Null);
        SoundRandom::InitState(77);
    }
    void TearDown() override { FrameLoop::ResetWorld(); }
};

}  // namespace

TEST_F(EngineSound, StartsTheLoopAndTheStreaksSwitchedOff) {
    Rider r = MakeRider(70.f);
    EXPECT_TRUE(r.source->isPlaying());
    EXPECT_TRUE(r.streaks->IsPlaying());
    EXPECT_EQ(r.streaks->rateOverTime, 0.f);
    EXPECT_EQ(r.streaks->startSpeedMax, 0.f);
    EXPECT_GE(r.fx->OriginalPitch(), 0.9f);
    EXPECT_LE(r.fx->OriginalPitch(), 1.f);
}

TEST_F(EngineSound, CurveAtRestFortyFortyOneAndFullSpeedAndAfterTheFinish) {
    Rider r = MakeRider(70.f);
    const float base = r.fx->OriginalPitch();
    struct Case {
        const char* what;
        float speedFraction;
        bool finished;
        float volume, pitchOverBase, emission, startMin, startMax;
    };
    const float rest = 0.1f * std::pow(2.f, -9.5f);
    // The expected volumes follow 0.1 * 2^(10f - 9.5) for speed fraction f: f = 0.4 gives the
    // exponent -5.5 and f = 0.41 gives -5.4. At f = 1 the formula would give a factor of 1.41, but
    // the expected factor stops at 1. Emission jumps from 0 to 100 between 40% and 41%, and the
    // start speeds scale with f, so 0.41 * 300 = 123 and 0.41 * 320 = 131.2.
    const Case cases[] = {
        {"rest", 0.f, false, rest, 0.5f + 0.5f * std::pow(2.f, -9.5f), 0.f, 0.f, 0.f},
        {"40%", 0.4f, false, 0.1f * std::pow(2.f, -5.5f), 0.5f + 0.5f * std::pow(2.f, -5.5f), 0.f, 0.f, 0.f},
        {"41%", 0.41f, false, 0.1f * std::pow(2.f, -5.4f), 0.5f + 0.5f * std::pow(2.f, -5.4f), 100.f, 123.f, 131.2f},
        {"full", 1.f, false, 0.1f, 1.f, 100.f, 300.f, 320.f},
        {"over the cap", 1.3f, false, 0.1f, 1.f, 100.f, 300.f, 320.f},
        {"finished at full speed", 1.f, true, rest, 0.5f + 0.5f * std::pow(2.f, -9.5f), 0.f, 0.f, 0.f},
    };
    // One rider goes through all the cases, and nothing takes back Finished(), so the finished
    // case has to stay last in the table.
    for (const auto& c : cases) {
        r.agent->SetCurrentSpeed(c.speedFraction * 70.f);
        if (c.finished) r.mover->Finished();
        FrameLoop::Step(2, 0.02f);  // at least one 20 ms tick
        EXPECT_NEAR(r.source->volume(), c.volume, 1e-6f) << c.what;
        EXPECT_NEAR(r.source->pitch(), base * c.pitchOverBase, 1e-5f) << c.what;
        EXPECT_EQ(r.streaks->rateOverTime, c.emission) << c.what;
        EXPECT_NEAR(r.streaks->startSpeedMin, c.startMin, 1e-3f) << c.what;
        EXPECT_NEAR(r.streaks->startSpeedMax, c.startMax, 1e-3f) << c.what;
    }
    EXPECT_NEAR(rest, 0.00013811f, 1e-8f);
}

TEST_F(EngineSound, RaceEngineDrivesItsOwnLoopSilentUntilTheFirstUpdate) {
    // The device mixes in real time: a loop started at full volume is heard until the first tick.
    Rider r = MakeRider(70.f, true);
    ASSERT_NE(r.source, nullptr);
    EXPECT_EQ(r.fx->Source(), r.source);
    ASSERT_NE(r.source->clip(), nullptr);
    EXPECT_EQ(r.source->clip()->name(), SoundContent::Shared().Clip("engineLoop")->name());
    EXPECT_TRUE(r.source->isPlaying());
    EXPECT_EQ(r.source->volume(), 0.f);
    FrameLoop::Step(1, 0.011f);
    EXPECT_EQ(r.source->volume(), 0.f);
    // The speed is set after 11 ms, before any tick is due. The next step reaches 22 ms, so the
    // first tick at 20 ms already sees 70 / 70 and sets the full 0.1.
    r.agent->SetCurrentSpeed(70.f);
    FrameLoop::Step(1, 0.011f);
    EXPECT_NEAR(r.source->volume(), 0.1f, 1e-7f);
    // The rider's other source is left alone.
    engine::AudioSource* other = r.fx->transform()->parent()->gameObject()->GetComponent<engine::AudioSource>();
    ASSERT_NE(other, r.source);
    EXPECT_FALSE(other->isPlaying());
    EXPECT_EQ(other->volume(), 1.f);
}

TEST_F(EngineSound, UpdatesFiftyTimesASecondNotPerFrame) {
    Rider r = MakeRider(70.f);
    r.agent->SetCurrentSpeed(70.f);
    FrameLoop::Step(1, 0.011f);  // 11 ms: the first tick is not due yet
    EXPECT_NE(r.source->volume(), 0.1f);
    FrameLoop::Step(1, 0.011f);
    EXPECT_NEAR(r.source->volume(), 0.1f, 1e-7f);
    r.agent->SetCurrentSpeed(0.f);
    // The total is now 33 ms, between the ticks at 20 and 40 ms, so the old volume must still
    // stand although the speed is already zero. The step after it reaches 44 ms and passes the
    // second tick.
    FrameLoop::Step(1, 0.011f);
    EXPECT_NEAR(r.source->volume(), 0.1f, 1e-7f);
    FrameLoop::Step(1, 0.011f);
    EXPECT_LT(r.source->volume(), 0.001f);
}

TEST_F(EngineSound, ZeroMaximumSpeedCountsAsStandingStill) {
    // Evaluate needs no scene, so the zero maximum can be passed in directly. A plain 10 / 0 would
    // give infinity and, once capped, full speed; the expected result is the rest pitch, about
    // 0.5007 for a base of 1.
    auto o = EngineSoundFX::Evaluate(10.f, 0.f, false, 1.f);
    EXPECT_FALSE(std::isnan(o.volume));
    EXPECT_EQ(o.emission, 0.f);
    EXPECT_NEAR(o.pitch, 0.5f + 0.5f * std::pow(2.f, -9.5f), 1e-6f);
}

TEST_F(EngineSound, DestroyingTheRiderReleasesTheTimer) {
    Rider r = MakeRider(70.f);
    int before = engine::rx::Observable::ActiveCount();
    // In this setup the effect sits on the rider, so its parent is the root and the whole racer
    // goes. The count is compared with its earlier value because ActiveCount covers all live
    // subscriptions, and frames are stepped first so that the destruction has taken effect.
    engine::Destroy(r.fx->gameObject()->transform()->parent()->gameObject());
    FrameLoop::Step(3, 0.02f);
    EXPECT_EQ(engine::rx::Observable::ActiveCount(), before - 1);
}
