/*
 * Runs one call list against the desktop and Android versions of the same interface and
 * spot-checks the iOS one. The desktop version answers with log lines and events on the global
 * bus, the Android version turns calls into numbered messages on a recording bridge, and the iOS
 * version stays silent or throws. CallEverything fixes the order of the calls, so the expected
 * lists below must follow that order entry by entry. Opened listens on the bus for as long as it
 * is in scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "engine/platform/NativeBridge.h"
#include "game/services/EventManager.h"
#include "game/services/SDKInterfaceAndroid.h"
#include "game/services/SDKInterfaceDefault.h"
#include "game/services/SDKInterfaceIOS.h"

using namespace skylane;
using Msg = engine::RecordingNativeBridge::Message;

namespace {
// The bus is handed a bare this pointer, so the destructor has to unregister the same types.
// Without that, an event from a later test could reach a destroyed listener.
struct Opened final : IClientEventListener {
    Opened() {
        for (auto t : Types) EventManager::Instance().RegisterClientEventListener(t, this);
    }
    ~Opened() override {
        for (auto t : Types) EventManager::Instance().UnRegisterClientEventListener(t, this);
    }
    void OnClientEventHandler(ClientEventType type, const ClientEventParams&) override { events.push_back(type); }
    // Both loops walk this list, which keeps registering and unregistering matched. An event type
    // that isn't listed here goes unnoticed by the tests.
    static constexpr ClientEventType Types[] = {ClientEventType::OpenBanner, ClientEventType::HiddenBanner,
                                                ClientEventType::OpenInters, ClientEventType::OpenRewardVideo,
                                                ClientEventType::OpenBigNative, ClientEventType::HidenBigNative};
    std::vector<ClientEventType> events;
};

// One call of every operation, in the interface's order.
void CallEverything(PylonSDKInterface& sdk) {
    sdk.Login();
    sdk.ShowBanner("0");
    sdk.HideBanner();
    sdk.ShowSplash();
    sdk.ShowInters();
    sdk.ShowReward();
    sdk.Exit();
    sdk.queryGameData("https://example.invalid/q");
    sdk.Openforum();
    sdk.showBigNative();
    sdk.hideBigNative();
    sdk.checkBigNative();
    sdk.OpenMoreGame();
    sdk.UmCustomEvent("MainUI_show");
    sdk.showNativeInters();
    sdk.switchAccount();
    sdk.setVibrator(40);
    sdk.UmRegisterEvent("reg");
    sdk.UmCustomEvents("{\"a\":1}");
    sdk.setGameArchive("3", "save");
    sdk.getGameArchive("3");
    sdk.ShowHiddenVideo();
}
}  // namespace

TEST(DesktopSdk, LogsEveryCallAndOpensTheOverlays) {
    SDKInterfaceDefault sdk(false);
    Opened opened;
    int rewards = 0;
    // The handler only counts, so the zero check further down shows that neither ShowReward nor
    // ShowHiddenVideo grants anything by itself.
    sdk.OnRewardVideo = [&](const std::string&) { ++rewards; };
    svctest::LogCapture log;
    CallEverything(sdk);
    // One line for each of the 22 calls. The texts are compared whole, including the wide colons
    // and the two spaces between "3" and "save".
    const std::vector<std::string> lines = {"登录", "显示Banner:0", "HideBanner", "显示闪屏", "显示插屏视频",
                                            "显示激励视频", "退出", "查询游戏数据：https://example.invalid/q",
                                            "打开论坛", "显示原生大图 showBigNative", "关闭原生大图", "checkBigNative",
                                            "打开更多游戏", "打点事件名：MainUI_show", "显示原生大图 showNativeInters",
                                            "切换账号", "震动：40", "注册事件：reg", "打点事件：{\"a\":1}",
                                            "设置游戏数据：3  save", "获取游戏存档：3", "显示激励视频"};
    // The texts are copied before the flag getters run, because getNativeIntersFlag adds a log
    // line of its own, which is counted separately at the end.
    std::vector<std::string> seen;
    for (auto& l : log.lines) seen.push_back(l.second);
    EXPECT_EQ(seen, lines);
    // ShowSplash and showNativeInters log a line but add no event here. The last OpenRewardVideo
    // comes from ShowHiddenVideo, which shares the event with ShowReward.
    EXPECT_EQ(opened.events, (std::vector<ClientEventType>{
                                 ClientEventType::OpenBanner, ClientEventType::HiddenBanner, ClientEventType::OpenInters,
                                 ClientEventType::OpenRewardVideo, ClientEventType::OpenBigNative,
                                 ClientEventType::HidenBigNative, ClientEventType::OpenRewardVideo}));
    EXPECT_EQ(rewards, 0);  // the overlay's close button grants, not the call
    EXPECT_TRUE(sdk.getVideoFlag() && sdk.getIntersFlag() && sdk.getBigNativeFlag() && sdk.getHiddenVideoFlag() &&
                sdk.isSupportExit());
    EXPECT_TRUE(sdk.getNativeIntersFlag());
    EXPECT_EQ(log.Count("判断是否有原生插屏"), 1);
}

TEST(DesktopSdk, TestModeAnswersEveryVideoWithOneAndOpensNothing) {
    SDKInterfaceDefault sdk(true);
    Opened opened;
    std::vector<std::string> codes;
    sdk.OnRewardVideo = [&](const std::string& code) { codes.push_back(code); };
    CallEverything(sdk);
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "1"}));  // ShowReward and ShowHiddenVideo
    EXPECT_TRUE(opened.events.empty());
    // A handler that asks for the next video from inside its own call.
    int chained = 0;
    // The handler replaces itself while it is still running: the outer ShowReward makes chained 1,
    // the new handler is installed, and the inner ShowReward makes it 2. Assigning to a
    // std::function destroys the callable it held, so the caller has to run a copy for the rest of
    // this body to stay valid.
    sdk.OnRewardVideo = [&](const std::string&) {
        if (++chained == 1) {
            sdk.OnRewardVideo = [&](const std::string&) { ++chained; };
            sdk.ShowReward();
        }
    };
    sdk.ShowReward();
    EXPECT_EQ(chained, 2);
}

TEST(AndroidSdk, SendsTheCodesAndTextsThroughTheBridge) {
    engine::RecordingNativeBridge bridge;
    SDKInterfaceAndroid sdk(bridge);
    CallEverything(sdk);
    // Each pair is a message code and its text, again 22 in call order. The codes are plain
    // numbers and not enum names, so a renumbering on the C++ side fails here. Arguments become
    // text: 40 is sent as "40", and the archive call joins "3" and "save" to "3_save".
    const std::vector<Msg> expected = {
        {1, ""},  {4, "0"}, {14, ""}, {11, ""}, {3, ""},  {5, ""},  {8, ""},  {12, "https://example.invalid/q"},
        {13, ""}, {19, ""}, {16, ""}, {17, ""}, {18, ""}, {20, "MainUI_show"}, {27, ""}, {22, ""}, {28, "40"},
        {24, "reg"}, {21, "{\"a\":1}"}, {25, "3_save"}, {26, "3"}, {32, ""}};
    EXPECT_EQ(bridge.messages, expected);
    // None of the operations asks the bridge a question first; checking availability is left to
    // the caller.
    EXPECT_TRUE(bridge.asked.empty());
}

TEST(AndroidSdk, AsksTheBooleanMethodsByName) {
    engine::RecordingNativeBridge bridge;
    SDKInterfaceAndroid sdk(bridge);
    const std::vector<std::pair<std::string, std::function<bool()>>> flags = {
        {"getVideoFlag", [&] { return sdk.getVideoFlag(); }},
        {"getIntersFlag", [&] { return sdk.getIntersFlag(); }},
        {"getBigNativeFlag", [&] { return sdk.getBigNativeFlag(); }},
        {"getNativeIntersFlag", [&] { return sdk.getNativeIntersFlag(); }},
        {"getHiddenVideoFlag", [&] { return sdk.getHiddenVideoFlag(); }},
        {"isSupportExit", [&] { return sdk.isSupportExit(); }},
    };
    // Both answers are tried, so a getter that returns a constant can't pass. The last asked name
    // pins the exact method string sent over the bridge.
    for (const auto& [method, ask] : flags) {
        SCOPED_TRACE(method);
        bridge.answers[method] = false;
        EXPECT_FALSE(ask());
        bridge.answers[method] = true;
        EXPECT_TRUE(ask());
        EXPECT_EQ(bridge.asked.back(), method);
    }
    EXPECT_TRUE(bridge.messages.empty());
}

TEST(IosSdk, DoesNothingAndRefusesTheHiddenVideo) {
    SDKInterfaceIOS sdk;
    Opened opened;
    int rewards = 0;
    sdk.OnRewardVideo = [&](const std::string&) { ++rewards; };
    sdk.ShowReward();
    sdk.ShowBanner("0");
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(opened.events.empty());
    EXPECT_FALSE(sdk.getBigNativeFlag());
    EXPECT_FALSE(sdk.getNativeIntersFlag());
    // The video flag is true although ShowReward above produced no callback, so on this platform a
    // true flag does not mean that a result will follow.
    EXPECT_TRUE(sdk.getVideoFlag());
    // The call and its flag getter both throw, so even asking whether a hidden video exists needs
    // care on this platform.
    EXPECT_THROW(sdk.ShowHiddenVideo(), std::logic_error);
    EXPECT_THROW(sdk.getHiddenVideoFlag(), std::logic_error);
}
