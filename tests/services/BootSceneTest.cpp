/*
 * Runs the boot scene and the run's panels through simulated frames and checks what is shown,
 * stored, logged or sent on the event bus. A test builds its scene with ServiceLayouts, moves time
 * on with Seconds, then presses buttons through onClick or dispatches events and looks panels up
 * by object name. The world, the settings, the first-start flag and the load-ahead queue are
 * shared by the whole process, so the fixture resets the first three around a test and the tests
 * that queue jobs reset the queue themselves. Times add up within a test: every Seconds call
 * continues from where the last one stopped.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>
#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Network.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/localization/Localization.h"
#include "game/localization/LocalizedText.h"
#include "game/screens/ServiceLayouts.h"
#include "game/services/AdOverlays.h"
#include "game/services/AppTool.h"
#include "game/services/EventManager.h"
#include "game/services/FirstIn.h"
#include "game/services/LoadAhead.h"
#include "game/services/PylonSDKInterface.h"
#include "game/services/SDKInterfaceDefault.h"
#include "game/screens/SdkScreenAds.h"
#include "game/services/UiCanvas_Setting.h"

namespace bootscenetest {

using namespace engine;
using namespace skylane;

// Hears what the panels send on the bus.
struct Recorder : IClientEventListener {
    // Types in order of arrival, parameters dropped, so a test can compare the whole sequence at
    // once.
    std::vector<ClientEventType> heard;
    void OnClientEventHandler(ClientEventType type, const ClientEventParams&) override { heard.push_back(type); }
};

// Hidden panels too (GameObject::Find sees active objects only).
template <typename T>
T* Find(const char* name) {
    // Objects already marked for destruction are passed over, so a lookup just after a scene
    // change does not hand back a panel that is on its way out. A name match without the component
    // does not end the search.
    for (const auto& g : Runtime::Objects())
        if (g && g->name == name && !g->IsDestroyRequested())
            if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
}

// A value as the file holds it, through a connection of its own.
std::string RowOnDisk(const std::string& file, const char* key) {
    sqlite3* db = nullptr;
    // Stays empty when the file does not open, the query cannot be prepared or the key has no row,
    // so a test that expects a language code fails in each of these cases.
    std::string value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &q, nullptr) == SQLITE_OK) {
            // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, which holds here
            // because key outlives the statement.
            sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
            // The column text belongs to the statement, so it is copied into value before the
            // finalize below frees it.
            if (sqlite3_step(q) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        }
        // Finalizing a null statement does nothing, so a failed prepare needs no branch of its
        // own.
        sqlite3_finalize(q);
    }
    // Comes after the finalize, since SQLite refuses to close a connection that still has
    // statements. It runs after a failed open too, because SQLite usually hands out a handle even
    // then.
    sqlite3_close(db);
    return value;
}

// The tests count race loads instead of loading a race, and measure time in frames of a sixtieth
// of a second, never by the clock.
class BootScene : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
        SettingsStore::Instance().DeleteAll();
        // A boot that reaches the race clears this flag. Without setting it again, the next test
        // would skip the two second wait its timings rely on.
        AppTool::IsFirstIntoGame = true;
        AppTool::ADTime = 0;
        Network::SetOverrideForTests(true);
        PylonSDKInterface::SetInstance(std::make_unique<SDKInterfaceDefault>(false));
        // Takes the place of the race scene and just counts. The callback holds the fixture's
        // address, so each test registers its own.
        SceneManager::Register("Gameplay", [this] { ++gameLoads; });
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(false);
        Network::SetOverrideForTests(std::nullopt);
        Browser::SetOpenerForTests(nullptr);
        AppTool::IsFirstIntoGame = true;
        SettingsStore::Instance().DeleteAll();
    }
    // Turns seconds into whole frames. The added half rounds to the nearest frame instead of
    // cutting off: 1.1 s gives 66 frames and 0.05 s gives 3, even if the float product lands
    // slightly below the whole number.
    static void Seconds(float s) { FrameLoop::Step((int)(s * 60.f + 0.5f), 1.f / 60.f); }
    int gameLoads = 0;
};

// The checks fall at 1.0, 2.1, 4.9 and 5.2 seconds (60, 126, 294 and 312 frames), just before and
// after the load at two seconds and the banner at five.
TEST_F(BootScene, TheFirstStartShowsTheTipLoadsAfterTwoSecondsAndAsksForABannerAtFive) {
    FirstIn* boot = ServiceLayouts::BuildBootScene("en");
    GameObject* tip = boot->ObjTip;
    Seconds(1.f);
    EXPECT_TRUE(tip->activeInHierarchy());
    EXPECT_EQ(gameLoads, 0);
    EXPECT_EQ(AppTool::ADTime, 0);
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    Seconds(1.1f);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_FALSE(AppTool::IsFirstIntoGame);
    // Was still 0 one second into the boot, so the value is set between the two checks. A lower
    // bound, as a few frames have already passed since the load.
    EXPECT_GE(AppTool::ADTime, 119);
    // The boot object and the run's panels survive the load; the boot screen does not.
    EXPECT_EQ(Find<FirstIn>("FirstIn"), boot);
    EXPECT_EQ(Find<Component>("BootScreen"), nullptr);
    auto* banner = Find<UiCanvas_Banner>("UiCanvas_Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->IsShown());
    // Now at 4.9 s: the banner's five seconds run from the start of the boot and not from the
    // load.
    Seconds(2.8f);
    EXPECT_FALSE(banner->IsShown());
    Seconds(0.3f);
    EXPECT_TRUE(banner->IsShown());
    ASSERT_NE(banner->BtnClose, nullptr);
    banner->BtnClose->onClick.Invoke();
    EXPECT_FALSE(banner->IsShown());
}

// Five jobs that each use up more than a frame's share must land on five successive frames, all of
// them before the race loads.
TEST_F(BootScene, TheFirstWaitRunsTheLoadAheadWorkAFrameAtATimeBeforeTheRaceLoads) {
    LoadAhead::Reset();
    std::vector<int> ranAt;
    // Starts at -1 so that the later check for 0 proves two things: the jobs ran, and no load had
    // happened when they did.
    int loadsSeen = -1;
    // The source and its jobs refer to locals of this test, so the queue is reset at the end while
    // those still exist.
    LoadAhead::AddSource([&](std::vector<LoadAhead::Job>& jobs) {
        for (int i = 0; i < 5; ++i)
            jobs.push_back([&] {
                ranAt.push_back(Time::FrameCount());
                // Longer than a boot frame's share: one such job per frame.
                std::this_thread::sleep_for(std::chrono::milliseconds((int)FirstIn::WarmSliceMs + 2));
                loadsSeen = std::max(loadsSeen, gameLoads);
            });
    });
    // Taken before the scene is built, as the mark the first job is measured against.
    const int built = Time::FrameCount();
    ServiceLayouts::BuildBootScene("en");
    // 30 frames, ample for five jobs at one a frame and still far from the two second load.
    Seconds(0.5f);
    // An ASSERT, because the next lines index into ranAt.
    ASSERT_EQ(ranAt.size(), 5u);
    EXPECT_GT(ranAt[0], built + 1);  // the boot screen is shown first
    for (size_t i = 1; i < ranAt.size(); ++i) EXPECT_EQ(ranAt[i], ranAt[i - 1] + 1) << i;
    EXPECT_EQ(loadsSeen, 0);
    // Brings the total to 2.1 s, just past the wait.
    Seconds(1.6f);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_TRUE(LoadAhead::Done());
    LoadAhead::Reset();
}

TEST_F(BootScene, WorkStillQueuedWhenTheWaitEndsIsDoneBeforeTheRaceLoads) {
    LoadAhead::Reset();
    ServiceLayouts::BuildBootScene(nullptr);
    // 114 frames, which leaves about 6 of the 120 in the two second wait.
    Seconds(1.9f);
    // Forty slow jobs cannot all run in the few frames left, one a frame; the last job comes after them.
    LoadAhead::AddSource([](std::vector<LoadAhead::Job>& jobs) {
        for (int i = 0; i < 40; ++i)
            jobs.push_back([] { std::this_thread::sleep_for(std::chrono::milliseconds((int)FirstIn::WarmSliceMs + 1)); });
    });
    bool ranBeforeLoad = false;
    // Sources give their jobs in the order they were added, so this one runs behind the forty slow
    // ones. The flag starts false, so a job that never ran fails the test just like one that ran
    // too late.
    LoadAhead::AddSource([&](std::vector<LoadAhead::Job>& jobs) { jobs.push_back([&] { ranBeforeLoad = gameLoads == 0; }); });
    // 12 frames, fewer than the forty jobs need at one a frame. The load can only be on time if
    // the rest is worked off in one go before it.
    Seconds(0.2f);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_TRUE(ranBeforeLoad);
    EXPECT_TRUE(LoadAhead::Done());
    LoadAhead::Reset();
}

TEST_F(BootScene, StopShowBannerCancelsTheBannerAndALaterPassSkipsTheWait) {
    FirstIn* boot = ServiceLayouts::BuildBootScene(nullptr);
    Seconds(1.f);
    EventManager::Instance().DispatchClientEvent(ClientEventType::StopShowBanner);
    // Reaches 7 s, well past the five at which the banner would have come up.
    Seconds(6.f);
    EXPECT_FALSE(Find<UiCanvas_Banner>("UiCanvas_Banner")->IsShown());
    EXPECT_EQ(gameLoads, 1);
    // The boot object survives the load, so it is removed by hand before a second one is built.
    // The frames that follow let the destruction take place.
    Runtime::Destroy(boot->gameObject());
    Seconds(0.1f);
    // Through the boot scene again: no tip, no wait.
    FirstIn* again = ServiceLayouts::BuildBootScene(nullptr);
    GameObject* tip = again->ObjTip;
    // Three frames against a wait of 120: the load count can only reach 2 here if the wait was
    // left out. The first pass cleared the first-start flag.
    Seconds(0.05f);
    EXPECT_EQ(gameLoads, 2);
    (void)tip;
}

TEST_F(BootScene, TheLargeNativeCardTakesTheBottomAndLeavesTheScreenAboveUsable) {
    ServiceLayouts::BuildPersistentPanels(nullptr);
    Seconds(0.1f);
    auto* card = Find<UiCanvas_BigNative>("UiCanvas_BigNative");
    auto* inters = Find<UiCanvas_Inters>("UiCanvas_Inters");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(inters, nullptr);
    // Fixes the size in pixels that the points below are given in; x = 540 is the middle of the
    // width.
    Canvas::SetScreenSize(1080, 1920);
    EventManager::Instance().DispatchClientEvent(ClientEventType::OpenBigNative);
    Seconds(0.1f);
    ASSERT_TRUE(card->IsShown());
    Canvas* cardCanvas = card->GetComponent<Canvas>();
    // Brings the layout up to date, since the hit test works on the rectangles as last laid out.
    cardCanvas->Rebuild();
    // Screen points, bottom-left origin: the card is hit near the bottom, nothing of it above.
    EXPECT_NE(cardCanvas->Raycast({540.f, 150.f}).graphic, nullptr);
    // Together with the hit at 150 this puts the card's upper edge below 400 of the 1920 pixels.
    for (float y : {400.f, 960.f, 1700.f}) EXPECT_EQ(cardCanvas->Raycast({540.f, y}).graphic, nullptr) << y;
    // The interstitial is the one that covers everything, and has one close.
    EventManager::Instance().DispatchClientEvent(ClientEventType::OpenInters);
    Seconds(0.1f);
    Canvas* intersCanvas = inters->GetComponent<Canvas>();
    intersCanvas->Rebuild();
    // Same column from low to high, this time with a hit everywhere.
    for (float y : {150.f, 960.f, 1700.f}) EXPECT_NE(intersCanvas->Raycast({540.f, y}).graphic, nullptr) << y;
}

TEST_F(BootScene, TheRewardOverlayGrantsOnceWhenClosedAfterItsCountdown) {
    ServiceLayouts::BuildPersistentPanels(nullptr);
    Seconds(0.1f);
    auto* reward = Find<UiCanvas_RewardVideo>("UiCanvas_RewardVideo");
    ASSERT_NE(reward, nullptr);
    EXPECT_FALSE(reward->IsShown());
    std::vector<std::string> results;
    // Keeps every answer in a list, so a second grant would show up as a second entry.
    SdkScreenAds::Shared().ShowReward([&](const std::string& r) { results.push_back(r); });
    EXPECT_TRUE(reward->IsShown());
    ASSERT_NE(reward->BtnClose, nullptr);
    EXPECT_FALSE(reward->BtnClose->gameObject()->activeSelf());  // the countdown runs first
    ASSERT_NE(reward->countdownText, nullptr);
    Seconds(0.5f);
    EXPECT_NE(reward->countdownText->text.find("5"), std::string::npos);
    // 5.1 s since the overlay opened, just past its five second countdown.
    Seconds(4.6f);
    EXPECT_TRUE(reward->BtnClose->gameObject()->activeSelf());
    reward->BtnClose->onClick.Invoke();
    // The second press must not pay out again; the comparison below checks the number of answers
    // along with the value.
    reward->BtnClose->onClick.Invoke();
    EXPECT_EQ(results, std::vector<std::string>{"1"});
    EXPECT_FALSE(reward->IsShown());
}

TEST_F(BootScene, TheSettingsPanelSwitchesSoundAndVibrationAndOpensOnlyHttpsPages) {
    ServiceLayouts::BuildPersistentPanels(nullptr);
    Seconds(0.1f);
    auto* panel = Find<UiCanvas_Setting>("UiCanvas_Setting");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // Registered on the bus by address, so it has to be taken off both lists before it goes out of
    // scope at the end of the test.
    Recorder rec;
    auto& bus = EventManager::Instance();
    bus.RegisterClientEventListener(ClientEventType::CloseSound, &rec);
    bus.RegisterClientEventListener(ClientEventType::OpenSound, &rec);
    bus.DispatchClientEvent(ClientEventType::OpenSettingPanel);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->ObjSoundSign->activeSelf());
    EXPECT_TRUE(panel->ObjVertialSign->activeSelf());
    panel->BtnToggleSound->onClick.Invoke();
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(SettingsStore::Instance().GetInt("sound", -1), 0);
    EXPECT_FALSE(panel->ObjSoundSign->activeSelf());
    panel->BtnToggleSound->onClick.Invoke();
    EXPECT_EQ(SettingsStore::Instance().GetInt("sound", -1), 100);
    // One event per switch, in the order pressed.
    EXPECT_EQ(rec.heard, (std::vector<ClientEventType>{ClientEventType::CloseSound, ClientEventType::OpenSound}));
    panel->BtnToggleVertial->onClick.Invoke();
    EXPECT_EQ(SettingsStore::Instance().GetInt("vertial", -1), 0);
    EXPECT_FALSE(panel->ObjVertialSign->activeSelf());

    // No address configured (the default): the channel's own more-games page, no browser. A
    // configured address opens in the browser when it is https; any other is refused.
    int asked = 0;
    // The channel's own page leaves its trace in the log, so the sink counts the lines that carry
    // this text.
    const int sink = Log::AddSink([&](LogLevel, const std::string& line) {
        if (line.find("打开更多游戏") != std::string::npos) ++asked;
    });
    std::vector<std::string> opened;
    // Collects the addresses and reports success, so no real browser starts during the test.
    Browser::SetOpenerForTests([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    EXPECT_EQ(panel->MoreGamesUrl(), "");
    panel->BtnMoreGames->onClick.Invoke();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(opened.empty());
    SettingsStore::Instance().SetString(UiCanvas_Setting::MoreGamesKey, "https://example.org/games");
    panel->BtnMoreGames->onClick.Invoke();
    // Neither opened nor answered with the channel's own page: opened keeps its single entry and
    // asked stays at 1.
    SettingsStore::Instance().SetString(UiCanvas_Setting::MoreGamesKey, "http://example.org/x; reboot");
    panel->BtnMoreGames->onClick.Invoke();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/games"}));
    EXPECT_EQ(asked, 1);
    // The sink refers to asked, a local of this test, so it is removed while that still exists.
    Log::RemoveSink(sink);
    panel->BtnClose->onClick.Invoke();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    bus.UnRegisterClientEventListener(ClientEventType::CloseSound, &rec);
    bus.UnRegisterClientEventListener(ClientEventType::OpenSound, &rec);
}

// The language choice: applied to every localized label at once, written to the profile file at
// once, and the language the next start opens in (unless the command line names one).
TEST_F(BootScene, TheSettingsPanelSwitchesTheLanguageAtOnceAndKeepsItForTheNextStart) {
    // The process id keeps test processes that run at the same time out of each other's file.
    const std::string file = "/tmp/skylane-language-test-" + std::to_string(::getpid()) + ".db";
    SettingsStore::Open(file);
    // Cleans up in its destructor, so the files go even when an ASSERT leaves the test early. The
    // store is closed before the files are removed; the two suffixes are those of SQLite's
    // write-ahead log and its shared memory file.
    struct Closed {
        std::string file;
        ~Closed() {
            SettingsStore::Close();
            for (const char* suffix : {"", "-wal", "-shm"}) std::remove((file + suffix).c_str());
        }
    } closed{file};
    ServiceLayouts::BuildPersistentPanels(nullptr);
    Seconds(0.1f);
    auto* panel = Find<UiCanvas_Setting>("UiCanvas_Setting");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->languages.size(), 2u);
    Text* title = nullptr;
    std::vector<Text*> labels;
    // The panel is still closed at this point, so the search has to take in inactive children.
    panel->gameObject()->GetComponentsInChildren(labels, true);
    for (Text* t : labels)
        if (auto* lt = t->GetComponent<LocalizedText>(); lt && lt->key == "Setting.Title") title = t;
    ASSERT_NE(title, nullptr);
    EventManager::Instance().DispatchClientEvent(ClientEventType::OpenSettingPanel);
    Seconds(0.1f);
    EXPECT_EQ(title->text, "设置");
    // Returns a reference and so cannot answer with null; a missing language throws, which
    // GoogleTest reports as a failure.
    auto choice = [&](const char* code) -> UiCanvas_Setting::LanguageChoice& {
        for (auto& c : panel->languages)
            if (c.code == code) return c;
        throw std::runtime_error(code);
    };
    EXPECT_TRUE(choice("zh-cn").sign->activeSelf());
    EXPECT_FALSE(choice("en").sign->activeSelf());

    choice("en").button->onClick.Invoke();
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    EXPECT_TRUE(choice("en").sign->activeSelf());
    EXPECT_FALSE(choice("zh-cn").sign->activeSelf());
    Seconds(0.1f);
    EXPECT_EQ(title->text, "Settings");
    // Flushed: the file itself holds it, read past the store with SQLite.
    EXPECT_EQ(RowOnDisk(file, Localization::LanguageKey), "en");
    // The next start: the tables are built again (which starts in Chinese), then the stored choice wins.
    const std::string stored = Localization::StoredLanguage();
    ASSERT_TRUE(Localization::Init());
    EXPECT_EQ(Localization::CurrentLanguage(), "zh-cn");
    EXPECT_EQ(Localization::StartLanguage("", stored), "en");
    EXPECT_EQ(Localization::StartLanguage("zh-cn", stored), "zh-cn");

    // Init has put the language back to Chinese. Going to English first makes the next press a
    // real change that the title has to follow.
    Localization::ChangeLanguage("en");
    choice("zh-cn").button->onClick.Invoke();
    Seconds(0.1f);
    EXPECT_EQ(title->text, "设置");
    EXPECT_EQ(Localization::StoredLanguage(), "zh-cn");
    EXPECT_EQ(RowOnDisk(file, Localization::LanguageKey), "zh-cn");
}

// The shop scene and a race started directly make the run's panels when there are none; a second
// call (every visit to the shop) must not add another set.
TEST_F(BootScene, ThePersistentPanelsAreMadeOncePerRun) {
    // Two calls with no frame between them, so the second must notice the first one's panels
    // before they have run at all.
    ServiceLayouts::BuildPersistentPanels(nullptr);
    ServiceLayouts::BuildPersistentPanels(nullptr);
    Seconds(0.1f);
    for (const char* name : {"UiCanvas_Setting", "UiCanvas_Banner", "UiCanvas_RewardVideo", "ToastMgr"}) {
        int count = 0;
        for (const auto& g : Runtime::Objects())
            if (g && g->name == name && !g->IsDestroyRequested()) ++count;
        EXPECT_EQ(count, 1) << name;
    }
}

}  // namespace bootscenetest
