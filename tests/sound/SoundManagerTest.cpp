/*
 * Exercises SoundManager and its pool of SoundPlayer objects on the null audio backend, with time
 * advanced by stepping frames. A play request checks the sound setting, finds an entry, takes a
 * player from the idle stack and starts its source; once the expected length plus a margin has
 * passed, the player goes back on the stack and then the callback runs. The tests check this path
 * through idle counts, positions, log lines and callback times. The fixture resets the world, the
 * sound setting and the SoundRandom seed, because all three are shared by the process.
 */
#include <gtest/gtest.h>

#include <map>

#include "LogCapture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "game/audio/SoundRandom.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "game/audio/SoundManager.h"

using namespace skylane;
using engine::AudioClip;
using engine::AudioSource;
using engine::FrameLoop;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float Dt = 1.f / 60.f;

std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    // 0.5 s gives 22050 frames. Completion times below are computed from this length, so the tones
    // are generated instead of being read from files.
    size_t frames = static_cast<size_t>(seconds * 44100);
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = 0.5f * std::sin(6.2831853f * 440.f * i / 44100.f);
    return AudioClip::Create(name, s.data(), frames, 1, 44100);
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        engine::Audio::InitWith(engine::AudioBackendKind::Null);
        engine::SettingsStore::Instance().DeleteKey("sound");
        SoundRandom::InitState(1234);
        coin = Tone("coin", 0.5f);
        crash = Tone("crash", 0.8f);
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        engine::SettingsStore::Instance().DeleteKey("sound");
    }

    SoundManagerSetup Setup(bool grow = true) {
        SoundManagerSetup s;
        s.canGrowPool = grow;
        s.loggingType = LoggingType::LogAlways;
        // Low and high are equal, so volume and pitch are exact: coin plays at 1 and crash at 0.5.
        // That lets tests compare a source's volume or pitch with a fixed number.
        s.soundList = {{GameSound::GameCoinPickup, coin, 1.f, 1.f, 1.f, 1.f},
                       {GameSound::GameObstacleBreak, crash, 0.5f, 0.5f, 1.f, 1.f}};
        return s;
    }
    SoundManager* Make(SoundManagerSetup s) {
        auto* go = GameObject::Create("SoundManager");
        // Outside a BuildScope the component wakes inside this call, so the manager comes back
        // already initialized and its warnings are logged before Make returns. A LogCapture meant
        // to see them has to be created first.
        return go->AddComponent<SoundManager>(std::move(s));
    }
    // Steps frames until pred holds; returns the frames stepped, or -1.
    template <typename P>
    int StepUntil(P pred, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            FrameLoop::Step(1, Dt);
            if (pred()) return i;
        }
        return -1;
    }

    std::shared_ptr<AudioClip> coin, crash;
};

}  // namespace

TEST_F(SoundManagerTest, MissingInstanceFailsWithItsMessage) {
    try {
        SoundManager::Instance();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Pre-instantiation missing. An instance of SoundManager is required to exist in the scene.");
    }
    auto* m = Make(Setup());
    EXPECT_EQ(SoundManager::Instance(), m);
}

TEST_F(SoundManagerTest, InitializationMapsEntriesAndReportsGaps) {
    LogCapture cap;
    auto s = Setup();
    // An entry for None is dropped without a warning; the two warnings counted below come from the
    // missing clip and from the list of uncovered types.
    s.soundList.push_back({GameSound::None, coin});
    s.soundList.push_back({GameSound::GameBombAttach, nullptr});  // its only entry lacks a clip
    s.soundList.push_back({GameSound::GameCoinPickup, crash});
    auto* m = Make(s);
    EXPECT_TRUE(m->Initialized());
    EXPECT_EQ(m->PlayerCount(), 10u);
    EXPECT_EQ(m->IdleCount(), 10u);
    ASSERT_NE(m->EntriesFor(GameSound::GameCoinPickup), nullptr);
    ASSERT_EQ(m->EntriesFor(GameSound::GameCoinPickup)->size(), 2u);  // in list order
    EXPECT_EQ((*m->EntriesFor(GameSound::GameCoinPickup))[1].audioClip, crash);
    // A type whose entries were all rejected has no list at all rather than an empty one, so it is
    // treated like a type that was never mentioned. GameBombAttach therefore appears in both
    // warnings.
    EXPECT_EQ(m->EntriesFor(GameSound::GameBombAttach), nullptr);
    EXPECT_EQ(m->EntriesFor(GameSound::None), nullptr);
    auto w = cap.Warnings();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], "An entry for soundtype 'GameBombAttach' missing its AudioClip. This entry will be ignored.");
    // Seventeen names in enum order: the 20 values less None and the two types that have a usable
    // clip.
    EXPECT_EQ(w[1],
              "SoundManager initialization didn't find any valid sound entries for the following sound types (these "
              "sounds cannot play): UIShopTabClick, UIShopItemClick, UIShopItemUse, UIShopItemPurchased, "
              "UIShopItemLocked, UIFinishPrecollect, UIFinishCollect, GameBombCountDown, GameBombAttach, "
              "GameChestBreak, GameChestIntro, GameChestIntroComplete, GameChestOpened, GameChestKeysEarned, "
              "GameBombExplosion, GameEasyFirework, GameFirework");
}

TEST_F(SoundManagerTest, LoggingTypesDecideWhetherWarningsAppear) {
    struct Case {
        LoggingType type;
        bool logger;
    };
    // The value 7 lies outside the enum. It leaves the manager without a logger, and the problem
    // is reported as an error directly, since there is no logger to carry it.
    const Case cases[] = {{LoggingType::None, false},
                          {LoggingType::LogAlways, true},
                          {LoggingType::LogOnlyInEditor, SoundManager::RunningInEditor()},
                          {static_cast<LoggingType>(7), false}};
    for (const auto& c : cases) {
        FrameLoop::ResetWorld();
        LogCapture cap;
        auto s = Setup();
        s.loggingType = c.type;
        // With an empty list exactly one warning is due at startup, so the number of warnings
        // shows directly whether a logger is attached.
        s.soundList.clear();
        auto* m = Make(s);
        EXPECT_EQ(m->HasLogger(), c.logger) << static_cast<int>(c.type);
        EXPECT_EQ(cap.Warnings().size(), c.logger ? 1u : 0u);  // "No sound entries ..." only with a logger
        if (static_cast<int>(c.type) == 7) {
            auto errors = cap.Of(engine::LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "Unknown logging type '7' encountered. Cannot set up logging behavior.");
        }
    }
}

TEST_F(SoundManagerTest, SwitchOffSilencesEveryOperationCompletely) {
    auto* m = Make(Setup());
    auto* target = GameObject::Create("target");
    engine::SettingsStore::Instance().SetInt("sound", 0);
    // Created after the manager, so the startup warnings about uncovered types stay out and the
    // capture can be required to remain empty.
    LogCapture cap;
    int calls = 0;
    auto cb = [&](GameSound) { ++calls; };
    EXPECT_EQ(m->PlaySound(GameSound::GameCoinPickup, cb), nullptr);
    EXPECT_EQ(m->PlaySound(GameSound::GameCoinPickup, 1.f, 1.f, cb), nullptr);
    EXPECT_EQ(m->PlaySoundPositioned(GameSound::GameCoinPickup, Vector3(1.f), cb), nullptr);
    EXPECT_EQ(m->PlaySoundPositioned(GameSound::GameCoinPickup, 1.f, 1.f, Vector3(1.f), cb), nullptr);
    EXPECT_EQ(m->PlaySoundPositioned(GameSound::GameCoinPickup, target->transform(), cb), nullptr);
    EXPECT_EQ(m->PlaySoundPositioned(GameSound::GameCoinPickup, 1.f, 1.f, target->transform(), cb), nullptr);
    // The setting is checked before the sound type, so even a request for None stays silent
    // instead of logging its usual warning.
    EXPECT_EQ(m->PlaySound(GameSound::None, cb), nullptr);
    EXPECT_EQ(m->IdleCount(), 10u);
    // Five seconds, well beyond the 1.5 s that a coin playback would take, so a callback that was
    // merely delayed would show up.
    FrameLoop::Step(300, Dt);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(cap.lines.empty());
    // Switching back on takes effect with the next request.
    engine::SettingsStore::Instance().SetInt("sound", 100);
    // The same manager plays again without being rebuilt, so the setting is read with each request
    // and not stored at startup.
    EXPECT_NE(m->PlaySound(GameSound::GameCoinPickup, cb), nullptr);
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_EQ(cap.lines[0].first, engine::LogLevel::Info);
    EXPECT_EQ(cap.lines[0].second, "播放音效：GameCoinPickup");
}

TEST_F(SoundManagerTest, NoneAndUnassignedFailWithTheirWarningsAndKeepThePool) {
    auto* m = Make(Setup());
    struct Case {
        GameSound sound;
        std::string warning;
    };
    const Case cases[] = {
        {GameSound::None, "Sound playback failed. Soundtype 'None' was requested to play. Specify a valid soundtype."},
        {GameSound::GameChestOpened, "Sound playback failed. Soundtype 'GameChestOpened' has no sounds assigned to it."},
    };
    for (const auto& c : cases) {
        LogCapture cap;
        int calls = 0;
        EXPECT_EQ(m->PlaySound(c.sound, [&](GameSound) { ++calls; }), nullptr);
        ASSERT_EQ(cap.Warnings().size(), 1u);
        EXPECT_EQ(cap.Warnings()[0], c.warning);
        EXPECT_EQ(m->IdleCount(), 10u);
        // A refused request returns null and drops its callback. Two seconds would be enough for a
        // coin sound to complete, so a wrongly started routine would be caught.
        FrameLoop::Step(120, Dt);
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(SoundManagerTest, StackHandsOutTheLastPlayerAndGrowsByOne) {
    for (bool grow : {true, false}) {
        FrameLoop::ResetWorld();
        auto* m = Make(Setup(grow));
        std::vector<std::string> names;
        for (int i = 0; i < 10; ++i) {
            AudioSource* s = m->PlaySound(GameSound::GameCoinPickup);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->isPlaying());
            names.push_back(s->gameObject()->name);
        }
        // Players are pushed in the order 1 to 10 and taken from the top, so the first request
        // gets number 10 and the last gets number 1. No frame is stepped in between, which keeps
        // all ten busy.
        EXPECT_EQ(names.front(), "SoundPlayer10");
        EXPECT_EQ(names.back(), "SoundPlayer1");
        EXPECT_EQ(m->IdleCount(), 0u);
        LogCapture cap;
        // The stack is empty now. With growth allowed, one new player is made, used for this
        // request and kept; without it, the request fails and the pool stays at ten.
        AudioSource* eleventh = m->PlaySound(GameSound::GameCoinPickup);
        ASSERT_EQ(cap.Warnings().size(), 1u);
        if (grow) {
            ASSERT_NE(eleventh, nullptr);
            EXPECT_EQ(eleventh->gameObject()->name, "SoundPlayer11");
            EXPECT_EQ(eleventh->gameObject()->transform()->parent(), m->transform());
            EXPECT_EQ(m->PlayerCount(), 11u);
            EXPECT_EQ(cap.Warnings()[0],
                      "All AudioSources were busy. New AudioSource had to be instantiated for playback. If you see "
                      "this often, it's advisable to increase the initial pool of AudioSources.");
        } else {
            EXPECT_EQ(eleventh, nullptr);
            EXPECT_EQ(m->PlayerCount(), 10u);
            EXPECT_EQ(cap.Warnings()[0],
                      "Sound playback failed, because no AudioSource was available. Increase the initial pool of "
                      "AudioSources, or enable the on-demand creation of AudioSources.");
        }
        // Everything comes back to the pool; the pool never shrinks.
        FrameLoop::Step(120, Dt);
        EXPECT_EQ(m->IdleCount(), grow ? 11u : 10u);
    }
}

TEST_F(SoundManagerTest, CompletionAfterLengthOverPitchPlusMarginOnceBackInThePool) {
    auto* m = Make(Setup());
    struct Case {
        float pitchMultiplier;
        double expected;  // clip 0.5 s
    };
    // Expected time is 0.5 s / |pitch| plus a 1 s margin: pitch 2 gives 0.25 + 1 = 1.25 and pitch
    // 0.5 gives 1 + 1 = 2. A pitch of -1 takes as long as 1, so the sign must not enter the
    // division.
    const Case cases[] = {{1.f, 1.5}, {2.f, 1.25}, {0.5f, 2.0}, {-1.f, 1.5}};
    for (const auto& c : cases) {
        double start = engine::Time::RealtimeSinceStartup();
        double firedAt = -1;
        size_t idleAtCallback = 0;
        const SoundPlayer* topAtCallback = nullptr;
        AudioSource* src = m->PlaySound(GameSound::GameCoinPickup, 1.f, c.pitchMultiplier, [&](GameSound s) {
            EXPECT_EQ(s, GameSound::GameCoinPickup);
            firedAt = engine::Time::RealtimeSinceStartup() - start;
            // Sampled inside the callback, because the order matters: the player must already be
            // idle, on top of the stack and cleared to None, so that a sound requested from the
            // callback can use it.
            idleAtCallback = m->IdleCount();
            topAtCallback = m->PeekIdle();
        });
        ASSERT_NE(src, nullptr);
        EXPECT_FLOAT_EQ(src->pitch(), c.pitchMultiplier);
        ASSERT_GT(StepUntil([&] { return firedAt >= 0; }, 600), 0);
        EXPECT_GE(firedAt, c.expected - 1e-6) << c.pitchMultiplier;
        // The release is noticed on a frame boundary, so up to two frames of lateness are
        // accepted, while finishing early is not.
        EXPECT_LT(firedAt, c.expected + 2 * Dt) << c.pitchMultiplier;
        EXPECT_EQ(idleAtCallback, 10u);
        ASSERT_NE(topAtCallback, nullptr);
        EXPECT_EQ(topAtCallback->Source(), src);
        EXPECT_EQ(topAtCallback->CurrentSound(), GameSound::None);
    }
}

TEST_F(SoundManagerTest, ASoundPlayedFromTheCallbackReusesThePlayerAndKeepsItsOwnCallback) {
    auto* m = Make(Setup());
    AudioSource* second = nullptr;
    int secondCalls = 0;
    AudioSource* first = m->PlaySoundPositioned(GameSound::GameCoinPickup, Vector3(5.f, 0.f, 0.f), [&](GameSound) {
        second = m->PlaySoundPositioned(GameSound::GameObstacleBreak, Vector3(0.f, 9.f, 0.f),
                                        [&](GameSound s) {
                                            EXPECT_EQ(s, GameSound::GameObstacleBreak);
                                            ++secondCalls;
                                        });
    });
    ASSERT_GT(StepUntil([&] { return second != nullptr; }, 200), 0);
    // The finished player was on top of the stack when the callback asked for one, so the same
    // source comes back. One player is in use again, which leaves nine idle.
    EXPECT_EQ(second, first);
    EXPECT_EQ(m->IdleCount(), 9u);
    // The new playback sits at its own position and was not pulled back by the first one.
    FrameLoop::Step(1, Dt);
    EXPECT_EQ(second->transform()->position(), Vector3(0.f, 9.f, 0.f));
    EXPECT_FLOAT_EQ(second->volume(), 0.5f);
    // The crash tone needs 0.8 + 1 = 1.8 s, about 108 frames, which fits in the limit of 200. The
    // 200 frames stepped afterwards show that the callback does not fire twice.
    ASSERT_GT(StepUntil([&] { return secondCalls > 0; }, 200), 0);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(second->transform()->position(), m->transform()->position());
    EXPECT_EQ(m->IdleCount(), 10u);
    FrameLoop::Step(200, Dt);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(SoundManagerTest, TrackingFollowsItsTargetEveryFrameThenReturns) {
    auto* m = Make(Setup());
    // The manager is moved off the origin so that returning to the manager can be told apart from
    // returning to zero.
    m->transform()->SetPosition(Vector3(0.f, 1.f, 0.f));
    auto* target = GameObject::Create("rider");
    target->transform()->SetPosition(Vector3(10.f, 0.f, 0.f));
    bool done = false;
    AudioSource* s = m->PlaySoundPositioned(GameSound::GameCoinPickup, target->transform(), [&](GameSound) { done = true; });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->transform()->position(), Vector3(10.f, 0.f, 0.f));  // already in the frame of the call
    int frames = 0;
    while (!done && frames < 200) {
        Vector3 p(10.f, 0.f, frames * 0.5f);
        target->transform()->SetPosition(p);
        FrameLoop::Step(1, Dt);
        ++frames;
        // In the frame that completes the sound the player has already gone back to the manager,
        // so the target's position no longer applies.
        if (!done) {
            EXPECT_EQ(s->transform()->position(), p) << frames;
        }
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(s->transform()->position(), Vector3(0.f, 1.f, 0.f));
    // Released players stay put when the old target moves on.
    target->transform()->SetPosition(Vector3(-4.f));
    FrameLoop::Step(3, Dt);
    EXPECT_EQ(s->transform()->position(), Vector3(0.f, 1.f, 0.f));
}

TEST_F(SoundManagerTest, PositionedPlaysAtThePointThenReturns) {
    auto* m = Make(Setup());
    bool done = false;
    AudioSource* s = m->PlaySoundPositioned(GameSound::GameCoinPickup, 0.5f, 1.f, Vector3(3.f, 4.f, 5.f),
                                            [&](GameSound) { done = true; });
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_EQ(s->transform()->position(), Vector3(3.f, 4.f, 5.f));
    FrameLoop::Step(30, Dt);
    EXPECT_EQ(s->transform()->position(), Vector3(3.f, 4.f, 5.f));
    ASSERT_GT(StepUntil([&] { return done; }, 200), 0);
    EXPECT_EQ(s->transform()->position(), Vector3(0.f));
}

TEST_F(SoundManagerTest, ASourceStillPlayingWaitsInCyclesWithWarnings) {
    auto* m = Make(Setup());
    bool done = false;
    AudioSource* s = m->PlaySound(GameSound::GameCoinPickup, [&](GameSound) { done = true; });
    s->SetLoop(true);  // keeps playing past the expected end
    LogCapture cap;
    // The release is due at 1.5 s, about 90 frames, and the run goes on to roughly 106 frames or
    // 1.77 s. With a retry wait of 0.1 s that leaves room for at least two waiting cycles.
    FrameLoop::Step(static_cast<int>(1.5f / Dt) + 1 + 15, Dt);  // release time, then about 0.25 s
    EXPECT_FALSE(done);
    auto w = cap.Warnings();
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[0],
              "AudioSource wasn't ready for release at the expected time. Waiting cycle: 1. \nIf you see this often, "
              "consider increasing the RELEASE_MARGIN constant.");
    EXPECT_NE(w[1].find("Waiting cycle: 2. "), std::string::npos);
    s->Stop();
    ASSERT_GT(StepUntil([&] { return done; }, 10), 0);  // within one retry wait (0.1 s)
    EXPECT_EQ(m->IdleCount(), 10u);
}

TEST_F(SoundManagerTest, RequestBeforeInitializationInitializesFirst) {
    SoundManager* m = nullptr;
    LogCapture cap;
    {
        // Holding back Awake is the way to reach a manager that exists but is not initialized. The
        // play request then has to initialize it on the spot and still succeed.
        engine::BuildScope scope;  // Awake waits until the scope closes
        m = Make(Setup());
        EXPECT_FALSE(m->Initialized());
        EXPECT_NE(m->PlaySound(GameSound::GameCoinPickup), nullptr);
        EXPECT_TRUE(m->Initialized());
    }
    auto w = cap.Warnings();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0], "Sound playback was requested before SoundManager was initialized. Initializing now.");
    EXPECT_EQ(m->PlayerCount(), 10u);  // initialized once, not again at Awake
}

TEST_F(SoundManagerTest, ThreeClipsArePickedAboutAThirdEach) {
    auto s = Setup();
    // At 0.01 s a tone frees its player after about 1.01 s. The 70 frames between batches are 1.17
    // s, so all ten players are back before the next batch.
    auto a = Tone("a", 0.01f), b = Tone("b", 0.01f), c = Tone("c", 0.01f);
    s.soundList = {{GameSound::GameCoinPickup, a}, {GameSound::GameCoinPickup, b}, {GameSound::GameCoinPickup, c}};
    s.loggingType = LoggingType::None;
    auto* m = Make(s);
    std::map<std::string, int> counts;
    for (int batch = 0; batch < 30; ++batch) {
        for (int i = 0; i < 10; ++i) {
            AudioSource* src = m->PlaySound(GameSound::GameCoinPickup);
            ASSERT_NE(src, nullptr);
            ++counts[src->clip()->name()];
        }
        FrameLoop::Step(70, Dt);
    }
    // 30 batches of 10 make 300 draws, about 100 for each clip with a spread of roughly 8. The
    // bounds of 70 and 130 are wide for an even choice but would catch a clip that is favoured or
    // skipped.
    for (const char* n : {"a", "b", "c"}) {
        EXPECT_GT(counts[n], 70) << n;
        EXPECT_LT(counts[n], 130) << n;
    }
    EXPECT_EQ(m->PlayerCount(), 10u);  // released in time, so no growth
}

TEST_F(SoundManagerTest, VolumeAndPitchAreDrawnFromTheEntryRanges) {
    auto s = Setup();
    s.soundList = {{GameSound::GameCoinPickup, coin, 0.2f, 0.4f, 0.8f, 1.2f}};
    auto* m = Make(s);
    float vmin = 9, vmax = 0, pmin = 9, pmax = 0;
    for (int i = 0; i < 200; ++i) {
        // No frame is stepped in this loop, so no player returns and the pool has to grow far past
        // ten; with growth switched off the eleventh request would be null.
        AudioSource* src = m->PlaySound(GameSound::GameCoinPickup, 2.f, 1.f);
        ASSERT_NE(src, nullptr);
        vmin = std::min(vmin, src->volume()), vmax = std::max(vmax, src->volume());
        pmin = std::min(pmin, src->pitch()), pmax = std::max(pmax, src->pitch());
    }
    // The multiplier of 2 turns the volume range 0.2..0.4 into 0.4..0.8, while pitch keeps
    // 0.8..1.2. The two tighter checks that follow require draws near both ends, so a constant
    // volume would fail.
    EXPECT_GE(vmin, 0.4f);
    EXPECT_LE(vmax, 0.8f);
    EXPECT_LT(vmin, 0.45f);
    EXPECT_GT(vmax, 0.75f);
    EXPECT_GE(pmin, 0.8f);
    EXPECT_LE(pmax, 1.2f);
}

TEST_F(SoundManagerTest, DuplicateManagerDestroysItself) {
    auto* first = Make(Setup());
    auto* go = GameObject::Create("Second");
    go->AddComponent<SoundManager>(Setup());
    EXPECT_EQ(SoundManager::Instance(), first);
    FrameLoop::Step(1, Dt);
    // The surplus component removes itself within a frame. The first manager keeps its ten
    // players, so the second setup was not merged into it.
    EXPECT_EQ(go->GetComponent<SoundManager>(), nullptr);
    EXPECT_EQ(first->PlayerCount(), 10u);
}

TEST_F(SoundManagerTest, PlayerErrorsAbortTheOperation) {
    auto* m = Make(Setup());
    try {
        m->Play_Internal(GameSound::GameCoinPickup, 1.f, 1.f, static_cast<PlayMode>(5), nullptr, Vector3(0.f), nullptr);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Cannot process unknown PlayMode '5'.");
    }
    // The exception must not cost a player: after the failed call all ten are idle again.
    EXPECT_EQ(m->IdleCount(), 10u);
}

TEST_F(SoundManagerTest, StopImmediateReleasesOnceAndRefusesAnIdlePlayer) {
    auto* m = Make(Setup());
    auto* go = GameObject::Create("loose player");
    auto* source = go->AddComponent<AudioSource>();
    // This player is built directly on a source of its own and is not in the manager's pool, so
    // its stop and completion behaviour can be watched without the manager taking it back.
    SoundPlayer player(source, m, nullptr);
    try {
        player.StopImmediate(Vector3(0.f));
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Cannot stop, no active playback is registered.");
    }
    for (PlayMode mode : {PlayMode::Simple, PlayMode::Positioned, PlayMode::Tracking}) {
        int completes = 0, calls = 0;
        auto sub = player.PlaybackComplete.Subscribe([&](SoundPlayer* p) {
            EXPECT_EQ(p, &player);
            ++completes;
        });
        SoundEntity e{GameSound::GameCoinPickup, coin};
        player.Play(e, 1.f, 1.f, mode, m->transform(), Vector3(2.f), [&](GameSound) { ++calls; });
        EXPECT_TRUE(player.IsPlaying());
        // Five frames are about 83 ms, so the stop falls in the middle of a playback that would
        // last 1.5 s.
        FrameLoop::Step(5, Dt);
        player.StopImmediate(Vector3(7.f, 0.f, 0.f));
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(go->transform()->position(), Vector3(7.f, 0.f, 0.f));
        // Completion and callback have both run by the time StopImmediate returns, without waiting
        // for a frame.
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(calls, 1);
        // More than three seconds, past the natural end of the stopped sound. A routine left
        // running would raise the counts or, in the positioned and tracking modes, move the object
        // away from the stop position.
        FrameLoop::Step(200, Dt);  // no routine of the stopped playback fires later
        EXPECT_EQ(completes, 1) << static_cast<int>(mode);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(go->transform()->position(), Vector3(7.f, 0.f, 0.f));
        // The handler refers to counters local to this round, so it must be detached before they
        // go out of scope and the next mode reuses the player.
        sub->Dispose();
    }
}

TEST_F(SoundManagerTest, SoundsNeverDrawFromTheGamesGenerator) {
    auto* m = Make(Setup());
    engine::Random::InitState(99);
    auto before = engine::Random::GetState();
    // Twenty requests exceed the ten players, so growing the pool is covered along with choosing
    // clips, volumes and pitches. None of it may advance engine::Random, or playing a sound would
    // change the game's own random sequence.
    for (int i = 0; i < 20; ++i) m->PlaySoundPositioned(GameSound::GameCoinPickup, Vector3(1.f));
    FrameLoop::Step(200, Dt);
    auto after = engine::Random::GetState();
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.w, after.w);
}
