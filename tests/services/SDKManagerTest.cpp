/*
 * Drives the SDK manager frame by frame and checks which messages reach the native bridge, and in
 * what order. A request passes gates for network, availability, frame time or the splash clock
 * before it is sent; answers come back as JSON through PylonSDKCallback and end in the handlers of
 * the interface object. The countdown and its grants run through AppTool and the event bus. Much
 * of this state is static, so the tests rely on the fixture's reset, and frame time moves only
 * when a test steps the loop.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "SdkFixture.h"
#include "game/progression/PlayerController.h"
#include "game/services/EventManager.h"
#include "engine/ui/Text.h"
#include "game/services/PylonSDKCallback.h"
#include "game/services/ToastMgr.h"
#include <unistd.h>

#include <cstdio>

#include "engine/platform/SettingsStore.h"

using namespace skylane;
using svctest::Msg;

namespace {
// Recorded messages hold plain integers, so the enum value is converted before comparing.
constexpr int32_t Code(SendAndroid c) { return static_cast<int32_t>(c); }

// Records the events of the bus it is registered for (and RewardTimer's label).
struct BusLog final : IClientEventListener {
    // The list is kept as a member because the destructor needs it to undo exactly these
    // registrations.
    explicit BusLog(std::vector<ClientEventType> types) : _types(std::move(types)) {
        for (auto t : _types) EventManager::Instance().RegisterClientEventListener(t, this);
    }
    ~BusLog() override {
        for (auto t : _types) EventManager::Instance().UnRegisterClientEventListener(t, this);
    }
    void OnClientEventHandler(ClientEventType type, const ClientEventParams& p) override {
        events.push_back(type);
        // any_cast throws unless the payload is exactly a std::string, so a label posted as a
        // character pointer would fail here.
        if (type == ClientEventType::RewardTimer) labels.push_back(std::any_cast<std::string>(p.at(0)));
    }
    std::vector<ClientEventType> events;
    std::vector<std::string> labels;

private:
    std::vector<ClientEventType> _types;
};

class SdkManager : public svctest::SdkTest {};
}  // namespace

TEST_F(SdkManager, IsOnePersistentObjectWithItsReceiver) {
    EXPECT_EQ(SDKManager::Instance(), manager);
    EXPECT_EQ(manager->gameObject()->name, "SDKManager");
    EXPECT_TRUE(manager->gameObject()->dontDestroyOnLoad);
    // The test doesn't create the receiver; it must already exist once the fixture has fetched the
    // manager. The assertion stops the test before the null pointer would be used.
    ASSERT_NE(PylonSDKCallback::Instance(), nullptr);
    EXPECT_EQ(PylonSDKCallback::Instance()->gameObject()->name, "MarReceive");
    EXPECT_TRUE(PylonSDKCallback::Instance()->gameObject()->dontDestroyOnLoad);
}

TEST_F(SdkManager, BannerGateDropsTheSecondCallOfAFrame) {
    manager->ShowBanner("0");
    manager->ShowBanner("0");
    // One served call makes three messages: the banner and the big native ad are hidden before the
    // new banner is requested. The second call of the frame adds none, and the call after the step
    // brings the total to 6.
    const std::vector<Msg> served = {{Code(SendAndroid::HideBanner), ""},
                                     {Code(SendAndroid::hideBigNative), ""},
                                     {Code(SendAndroid::BannerAD), "0"}};
    EXPECT_EQ(bridge.messages, served);
    engine::FrameLoop::Step(1);
    manager->ShowBanner("0");
    EXPECT_EQ(bridge.messages.size(), 6u);
    EXPECT_EQ(bridge.messages.back(), (Msg{Code(SendAndroid::BannerAD), "0"}));
}

TEST_F(SdkManager, BannerGateWithTheLongChannelDelay) {
    ChannelFlags douyin;
    douyin.IsDouYin = true;
    manager->SetChannel(douyin);
    // Choosing the channel writes the delays into static members, so they outlast this test unless
    // the fixture sets them back to 0.
    EXPECT_EQ(SDKManager::mShowBannerOffestTime, 15.f);
    EXPECT_EQ(SDKManager::mShowIntersOffestTime, 15.f);
    manager->ShowBanner("0");
    engine::FrameLoop::Step(60 * 15, 1.f / 60.f);  // 15 s: not yet strictly more
    EXPECT_FALSE(manager->CanShowBanner());
    // 902 frames of 1/60 s make about 15.03 s, which is past the limit.
    engine::FrameLoop::Step(2, 1.f / 60.f);
    EXPECT_TRUE(manager->CanShowBanner());
}

TEST_F(SdkManager, InterstitialWaitsOneRealSecondAndPassesItsGate) {
    engine::Time::SetTimeScale(0.f);  // a paused game: the delay is real time
    manager->ShowInters();
    manager->ShowInters();
    // 30 frames make 0.5 s, too early for the delay. The 40 frames below bring the sum to about
    // 1.17 s.
    engine::FrameLoop::Step(30, 1.f / 60.f);
    EXPECT_TRUE(bridge.messages.empty());
    engine::FrameLoop::Step(40, 1.f / 60.f);
    // Both delayed calls ran; only the first passed the gate (no per-frame step reopened it: time is frozen).
    EXPECT_EQ(bridge.messages, (std::vector<Msg>{{Code(SendAndroid::ShowInterVideo), ""}}));
    engine::Time::SetTimeScale(1.f);
    bridge.answers["getIntersFlag"] = false;
    // Time runs again for two frames so that the gate is open, which leaves the missing ad as the
    // reason for sending nothing. ShowInters2 is checked without further steps because it doesn't
    // wait the second that ShowInters does.
    engine::FrameLoop::Step(2);
    manager->ShowInters2();
    EXPECT_EQ(bridge.messages.size(), 1u);  // none available
}

TEST_F(SdkManager, SplashWithinTenSecondsBecomesAnInterstitialTry) {
    manager->ShowSplash();
    EXPECT_EQ(bridge.messages, (std::vector<Msg>{{Code(SendAndroid::ShowSplash), ""}}));
    EXPECT_TRUE(TimerTool::IsHaveShowSplash);
    // Kept to show that an interstitial try doesn't restart the ten seconds: they count from the
    // last splash actually shown.
    const auto first = *TimerTool::LastDateTime;

    Advance(5);
    manager->ShowSplash();
    // The interstitial goes out at once, with no frame stepped and so without the one-second delay
    // of ShowInters.
    EXPECT_EQ(bridge.messages.back(), (Msg{Code(SendAndroid::ShowInterVideo), ""}));
    EXPECT_EQ(*TimerTool::LastDateTime, first);

    Advance(5);  // 10 s after the first splash
    manager->ShowSplash();
    EXPECT_EQ(bridge.messages.back(), (Msg{Code(SendAndroid::ShowSplash), ""}));
    EXPECT_EQ(*TimerTool::LastDateTime, now);
    EXPECT_EQ(bridge.messages.size(), 3u);

    // Advance moves only the splash clock. The gate follows frame time, so without this step the
    // interstitial sent at 5 s would still block the next one.
    engine::FrameLoop::Step(1);  // reopens the interstitial gate
    Advance(9.999);              // 9 whole seconds
    manager->ShowSplash();
    EXPECT_EQ(bridge.messages.back(), (Msg{Code(SendAndroid::ShowInterVideo), ""}));
    EXPECT_EQ(bridge.messages.size(), 4u);
}

TEST_F(SdkManager, CountdownLabelsEverySecondAndGrantsAtZero) {
    BusLog bus({ClientEventType::RewardTimer});
    AppTool::ADTime = 120;
    // 480 frames of 0.25 s make exactly 120 s. A quarter is exact in binary, so no rounding can
    // shift a label to another frame.
    engine::FrameLoop::Step(4 * 120, 0.25f);
    ASSERT_EQ(bus.labels.size(), 120u);
    // The time is lowered before the label is sent, so 120 first shows as 119 s, "01:59". Entry 59
    // is 120 - 60 = 60 s, and the last entry is 0.
    EXPECT_EQ(bus.labels.front(), "01:59");
    EXPECT_EQ(bus.labels[1], "01:58");
    EXPECT_EQ(bus.labels[59], "01:00");
    EXPECT_EQ(bus.labels[60], "00:59");
    EXPECT_EQ(bus.labels.back(), "00:00");
    // Reaching zero also starts the next round from 120.
    EXPECT_EQ(AppTool::ADTime, 120);
    EXPECT_EQ(AppTool::PendingFuel(), 1);  // no race scene: held for the next player controller
    EXPECT_EQ(AppTool::PendingRepair(), 1);
}

TEST_F(SdkManager, CountdownFromOneGrantsFuelAndRepairToTheLivePlayer) {
    // The process id keeps test processes that run at the same time from sharing a database file.
    const std::string path = "/tmp/skylane-svc-test-" + std::to_string(getpid()) + ".db";
    auto store = std::make_unique<engine::SettingsStore>(path);
    store->DeleteAll();
    {
        PlayerController player;
        player.Initialize(PlayerStorage(*store), nullptr, {});
        // The amounts before the grant are read from the player, so the test doesn't depend on
        // what a new player starts with.
        const int fuel = player.FuelAmount().Value(), repair = player.RepairAmount().Value();
        AppTool::SetPlayerController(&player);
        BusLog bus({ClientEventType::RewardTimer});
        svctest::LogCapture log;
        AppTool::ADTime = 1;
        // Three frames make 0.75 s and must not count. The fourth completes the second, takes the
        // time from 1 to 0 and triggers label, grant and restart together.
        engine::FrameLoop::Step(3, 0.25f);
        EXPECT_TRUE(bus.labels.empty());
        engine::FrameLoop::Step(1, 0.25f);
        EXPECT_EQ(bus.labels, (std::vector<std::string>{"00:00"}));
        EXPECT_EQ(AppTool::ADTime, 120);
        EXPECT_EQ(player.FuelAmount().Value(), fuel + 1);
        EXPECT_EQ(player.RepairAmount().Value(), repair + 1);
        EXPECT_EQ(PlayerStorage(*store).GetFuelAmount(), fuel + 1);  // saved
        EXPECT_EQ(PlayerStorage(*store).GetRepairAmount(), repair + 1);
        EXPECT_EQ(log.Count("发放奖励"), 1);
        // AppTool was given a raw pointer, so it has to be cleared before the player leaves this
        // scope.
        AppTool::ForgetPlayerController(&player);
    }
    // A grant between two race scenes waits for the next controller instead of a destroyed one.
    AppTool::ADTime = 1;
    engine::FrameLoop::Step(4, 0.25f);
    EXPECT_EQ(AppTool::PendingFuel(), 1);
    PlayerController next;
    next.Initialize(PlayerStorage(*store), nullptr, {});
    // Read after Initialize but before the controller is handed over, because SetPlayerController
    // is what pays out the held grant.
    const int fuel = next.FuelAmount().Value();
    AppTool::SetPlayerController(&next);
    EXPECT_EQ(next.FuelAmount().Value(), fuel + 1);
    EXPECT_EQ(AppTool::PendingFuel(), 0);
    AppTool::ForgetPlayerController(&next);
    store.reset();
    // The extra suffixes are the side files SQLite keeps in write-ahead mode. The store is closed
    // first so that they are no longer in use.
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

TEST_F(SdkManager, RewardedVideoFlow) {
    BusLog bus({ClientEventType::ReturnGame, ClientEventType::PauseGame});
    std::vector<std::string> toasts;
    SDKManager::ShowToast = [&](const std::string& t) { toasts.push_back(t); };
    std::vector<std::string> results;
    // Results reach the handler on the interface object, not one on the manager, so the test hooks
    // in there.
    sdk->OnRewardVideo = [&](const std::string& code) { results.push_back(code); };

    // Without a network the request is dropped silently. The missing toast shows that this check
    // comes before the one for an available video.
    engine::Network::SetOverrideForTests(false);
    manager->ShowReward();
    EXPECT_TRUE(bridge.messages.empty());
    EXPECT_TRUE(bus.events.empty());
    EXPECT_TRUE(toasts.empty());

    engine::Network::SetOverrideForTests(true);
    bridge.answers["getVideoFlag"] = false;
    manager->ShowReward();
    EXPECT_EQ(toasts, (std::vector<std::string>{"暂时没有广告！"}));
    EXPECT_TRUE(bridge.messages.empty());

    bridge.answers["getVideoFlag"] = true;
    manager->ShowReward();
    // Only a request that is really served posts events, ReturnGame before PauseGame. The two
    // refused calls above left the list empty.
    EXPECT_EQ(bus.events, (std::vector<ClientEventType>{ClientEventType::ReturnGame, ClientEventType::PauseGame}));
    EXPECT_EQ(bridge.messages, (std::vector<Msg>{{Code(SendAndroid::ShowRewardedVideo), ""}}));
    // The receiver accepts the type as a JSON string or as a number, and the msg text is passed on
    // unchanged, for "0" as well as "1".
    PylonSDKCallback::Instance()->recieveMessageFromAndroid(R"({"type":"7","msg":"0"})");
    PylonSDKCallback::Instance()->recieveMessageFromAndroid(R"({"type":7,"msg":"1"})");
    EXPECT_EQ(results, (std::vector<std::string>{"0", "1"}));
    manager->RewardVideoCallBack();
    EXPECT_EQ(results.back(), "1");
}

// Each condition is taken away once while the other holds, so either one alone must block the
// video. Only the third call is served, which accounts for the two events and the single message.
TEST_F(SdkManager, HiddenVideoNeedsNetworkAndItsFlag) {
    BusLog bus({ClientEventType::ReturnGame, ClientEventType::PauseGame});
    bridge.answers["getHiddenVideoFlag"] = false;
    manager->ShowHiddenVideo();
    engine::Network::SetOverrideForTests(false);
    bridge.answers["getHiddenVideoFlag"] = true;
    manager->ShowHiddenVideo();
    EXPECT_TRUE(bridge.messages.empty());
    engine::Network::SetOverrideForTests(true);
    manager->ShowHiddenVideo();
    EXPECT_EQ(bus.events.size(), 2u);
    EXPECT_EQ(bridge.messages, (std::vector<Msg>{{Code(SendAndroid::showHiddenVideo), ""}}));
}

TEST_F(SdkManager, InterstitialOnReturnFromBackgroundButNotAfterAVideo) {
    auto inters = [&] {
        int n = 0;
        // The comparison yields a bool, which adds 0 or 1 to the count.
        for (auto& m : bridge.messages) n += m.code == Code(SendAndroid::ShowInterVideo);
        return n;
    };
    engine::App::NotifyPause(true);
    EXPECT_EQ(inters(), 0);  // going away does nothing
    engine::App::NotifyPause(false);
    EXPECT_EQ(inters(), 1);  // the first return after start
    // A frame passes so that the per-frame gate is open again. The unchanged count after the video
    // is then due to the video and not to that gate.
    engine::FrameLoop::Step(1);

    manager->ShowReward();  // the video takes the app to the background and back
    engine::App::NotifyPause(true);
    engine::App::NotifyPause(false);
    EXPECT_EQ(inters(), 1);
    // ShowReward suppresses just one return: after this step the next trip to the background shows
    // an interstitial again.
    engine::FrameLoop::Step(1);
    engine::App::NotifyPause(true);
    engine::App::NotifyPause(false);
    EXPECT_EQ(inters(), 2);
}

TEST_F(SdkManager, SplashChannelsShowASplashOnReturnExceptTheFirst) {
    // This channel answers a return from the background with a splash. The first return only sets
    // a flag and the second one shows the splash.
    ChannelFlags oppo;
    oppo.IsOppo = true;
    manager->SetChannel(oppo);
    auto splashes = [&] {
        int n = 0;
        for (auto& m : bridge.messages) n += m.code == Code(SendAndroid::ShowSplash);
        return n;
    };
    engine::App::NotifyPause(true);
    engine::App::NotifyPause(false);
    EXPECT_EQ(splashes(), 0);  // arms the flag
    EXPECT_TRUE(TimerTool::IsFirstShowSplash);
    engine::App::NotifyPause(true);
    engine::App::NotifyPause(false);
    EXPECT_EQ(splashes(), 1);
    // Requesting a video takes the flag down again.
    manager->ShowReward();
    EXPECT_FALSE(TimerTool::IsFirstShowSplash);
}

TEST_F(SdkManager, LoginOnceAndTheRestOfTheOperations) {
    svctest::LogCapture log;
    manager->Login();
    PylonSDKCallback* receiver = PylonSDKCallback::Instance();
    // Calling an empty std::function throws, so a handler that does nothing stands ready for the
    // login result.
    sdk->OnLoginSuccess = [] {};
    // Type 2 reports a successful login. After it, Login writes a log line and sends nothing,
    // which is why the expected list holds a single Login.
    receiver->recieveMessageFromAndroid(R"({"type":2,"msg":""})");
    EXPECT_TRUE(receiver->IsLogin);
    manager->Login();
    EXPECT_EQ(log.Count("玩家已经登录"), 1);
    manager->ShowBigNative();
    manager->ShowBigNativeInters();
    manager->UmCustomeEvent("MainUI_show");
    manager->HidenBanner();
    manager->Exit();
    // ShowBigNative clears the screen first, hiding the big native ad and then the banner, before
    // it shows the new one. ShowBanner hides the same two in the opposite order. The second
    // HideBanner comes from HidenBanner.
    const std::vector<Msg> expected = {{Code(SendAndroid::Login), ""},
                                       {Code(SendAndroid::hideBigNative), ""},
                                       {Code(SendAndroid::HideBanner), ""},
                                       {Code(SendAndroid::showBigNative), ""},
                                       {Code(SendAndroid::showNativeInters), ""},
                                       {Code(SendAndroid::UmCustomEvent), "MainUI_show"},
                                       {Code(SendAndroid::HideBanner), ""},
                                       {Code(SendAndroid::Exit), ""}};
    EXPECT_EQ(bridge.messages, expected);
    bridge.answers["getBigNativeFlag"] = false;
    bridge.answers["getNativeIntersFlag"] = false;
    manager->ShowBigNative();
    manager->ShowBigNativeInters();
    // With the flags off, neither call may even send its hide messages, so the size stays the
    // same.
    EXPECT_EQ(bridge.messages.size(), expected.size());
    EXPECT_FALSE(manager->IsBigNativeFlag());
    EXPECT_TRUE(manager->IsVideoFlag());
}

TEST_F(SdkManager, NoVideoToastReachesTheToastPanel) {
    auto* go = engine::GameObject::Create("Toast");
    auto* toast = go->AddComponent<ToastMgr>();
    // The label is set before the first frame. The fixture has cleared ShowToast and this test
    // doesn't set it, so the text can only arrive if the program itself links the manager to the
    // panel.
    toast->toastText = go->AddComponent<engine::Text>();
    bridge.answers["getVideoFlag"] = false;
    manager->ShowReward();
    engine::FrameLoop::Step(1);
    EXPECT_EQ(toast->toastText->text, "暂时没有广告！");
}
