/*
 * Covers the small pieces that the sound manager rests on: the sound names and their numbers, the
 * exact warning texts, the stored on/off switch and the scene singleton base. The tests are
 * independent of one another and clean up the shared state they touch, namely the settings key and
 * the world. Warnings are observed through LogCapture, so the checks see what reaches the log and
 * not what the logger returns.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LogCapture.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "game/audio/GameSound.h"
#include "game/audio/SceneSingleton.h"
#include "game/audio/SoundManagerDebugLogger.h"
#include "game/services/AppTool.h"

using namespace skylane;

TEST(GameSoundNames, TwentyValuesInDeclarationOrderRoundTrip) {
    const auto& all = AllGameSounds();
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(ToString(all[0]), "None");
    EXPECT_EQ(ToString(GameSound::GameCoinPickup), "GameCoinPickup");
    // The numbers are pinned as well as the names, so inserting a value in the middle of the enum
    // fails here even if the names still round trip.
    EXPECT_EQ(static_cast<int>(GameSound::GameCoinPickup), 8);
    EXPECT_EQ(ToString(GameSound::GameFirework), "GameFirework");
    EXPECT_EQ(static_cast<int>(GameSound::GameFirework), 19);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(static_cast<int>(all[i]), i);
        auto parsed = ParseGameSound(ToString(all[i]));
        ASSERT_TRUE(parsed.has_value()) << i;
        EXPECT_EQ(*parsed, all[i]);
    }
    // Parsing is case-sensitive, and a name that does not match yields an empty optional. In the
    // other direction a value outside the enum prints as its number, so a log line still shows
    // which value came in.
    EXPECT_FALSE(ParseGameSound("gamecoinpickup").has_value());
    EXPECT_EQ(ToString(static_cast<GameSound>(42)), "42");
}

TEST(SoundManagerDebugLogger, EveryWarningTextIsExact) {
    SoundManagerDebugLogger log;
    struct Case {
        std::function<void()> call;
        std::string text;
    };
    // The lambdas refer to log by reference and run later, in the loop, so log has to outlive the
    // table.
    const Case cases[] = {
        {[&] { log.SoundEntries_NoneDefined(); },
         "No sound entries are defined for the SoundManager. Won't be able to play any sounds."},
        {[&] { log.SoundEntries_SomeNotDefined({GameSound::UIShopTabClick, GameSound::GameFirework}); },
         "SoundManager initialization didn't find any valid sound entries for the following sound types (these "
         "sounds cannot play): UIShopTabClick, GameFirework"},
        {[&] { log.SoundEntries_FaultyEntry_NoAudioClip(GameSound::GameBombAttach); },
         "An entry for soundtype 'GameBombAttach' missing its AudioClip. This entry will be ignored."},
        {[&] { log.Initialization_HadToExpedite(); },
         "Sound playback was requested before SoundManager was initialized. Initializing now."},
        {[&] { log.PlaybackFail_NoneSoundRequested(); },
         "Sound playback failed. Soundtype 'None' was requested to play. Specify a valid soundtype."},
        {[&] { log.PlaybackFail_NoEntryDefined(GameSound::GameChestOpened); },
         "Sound playback failed. Soundtype 'GameChestOpened' has no sounds assigned to it."},
        {[&] { log.PlaybackFail_PoolExhausted(); },
         "Sound playback failed, because no AudioSource was available. Increase the initial pool of "
         "AudioSources, or enable the on-demand creation of AudioSources."},
        {[&] { log.PoolHadToGrow(); },
         "All AudioSources were busy. New AudioSource had to be instantiated for playback. If you see this "
         "often, it's advisable to increase the initial pool of AudioSources."},
        {[&] { log.AudioSourceNeededExtraWait(3); },
         "AudioSource wasn't ready for release at the expected time. Waiting cycle: 3. \nIf you see this often, "
         "consider increasing the RELEASE_MARGIN constant."},
    };
    for (const auto& c : cases) {
        // A new capture for each case makes the count of exactly one line meaningful; a shared one
        // would pile up the lines of earlier cases.
        LogCapture cap;
        c.call();
        ASSERT_EQ(cap.lines.size(), 1u);
        EXPECT_EQ(cap.lines[0].first, engine::LogLevel::Warning);
        EXPECT_EQ(cap.lines[0].second, c.text);
    }
}

TEST(AppTool, SoundSwitchIsOnOnlyAtOneHundred) {
    auto& store = engine::SettingsStore::Instance();
    store.DeleteKey("sound");
    EXPECT_TRUE(AppTool::IsOpenSound());  // absent reads as on
    // The values next to 0 and 100 show that the switch is an exact comparison with 100 and
    // neither a truth test nor a threshold: 1, 99 and 101 all read as off.
    const std::pair<int, bool> cases[] = {{100, true}, {0, false}, {1, false}, {99, false}, {101, false}, {-100, false}};
    for (auto [value, on] : cases) {
        store.SetInt("sound", value);
        EXPECT_EQ(AppTool::IsOpenSound(), on) << value;
    }
    // The store is shared by the whole process, so a leftover value of -100 would switch the sound
    // off for later tests.
    store.DeleteKey("sound");
}

namespace {
// The smallest possible user of the base: it passes itself as the template argument, supplies the
// TypeName that appears in the error message, and registers from Awake.
struct Jukebox : SceneSingleton<Jukebox> {
    static constexpr const char* TypeName = "Jukebox";
    void Awake() override { RegisterSingleton(); }
};
}  // namespace

TEST(SceneSingleton, FirstRegistersDuplicateDestroysItselfMissingFails) {
    engine::FrameLoop::ResetWorld();
    try {
        Jukebox::Instance();
        FAIL() << "no instance should be registered";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Pre-instantiation missing. An instance of Jukebox is required to exist in the scene.");
    }
    auto* a = engine::GameObject::Create("a")->AddComponent<Jukebox>();
    auto* bObj = engine::GameObject::Create("b");
    // Both objects wake at once because no BuildScope is open, so a is registered before b tries.
    // The loser does not replace it, and its component is gone after the next frame, while its
    // game object remains and can still be queried.
    bObj->AddComponent<Jukebox>();
    EXPECT_EQ(Jukebox::Instance(), a);
    engine::FrameLoop::Step(1);
    EXPECT_EQ(bObj->GetComponent<Jukebox>(), nullptr);  // the duplicate removed itself
    EXPECT_EQ(Jukebox::Instance(), a);
    engine::Destroy(a->gameObject());
    engine::FrameLoop::Step(1);
    // Destroying the registered instance must also clear the registration, otherwise Instance()
    // would hand out a pointer to a dead component.
    EXPECT_FALSE(Jukebox::HasInstance());
    engine::FrameLoop::ResetWorld();
}
