/*
 * Stands in for a channel SDK on the desktop: calls are logged, and the banner, interstitial, big
 * native and rewarded video calls also dispatch client bus events outside test mode. The mode is
 * fixed at construction and decides how a rewarded video ends: test mode calls OnRewardVideo
 * directly, otherwise an event is dispatched and the slot is left alone. The other callback slots
 * are not called from here, so a login or an archive request gets no answer.
 */
#include "game/services/SDKInterfaceDefault.h"

#include "engine/core/Log.h"
#include "game/services/EventManager.h"
#include "game/services/Version.h"

namespace skylane {
namespace {
void Open(ClientEventType type) { EventManager::Instance().DispatchClientEvent(type); }
}  // namespace

using engine::Log;

SDKInterfaceDefault::SDKInterfaceDefault(bool testMode) : _testMode(testMode) {}
// The build's mode is read once, here; a later change of Version::IsTest does not reach an
// existing object.
SDKInterfaceDefault::SDKInterfaceDefault() : SDKInterfaceDefault(Version::IsTest()) {}

void SDKInterfaceDefault::Login() { Log::Info("登录"); }

void SDKInterfaceDefault::ShowBanner(const std::string& msg) {
    Log::Info("显示Banner:{}", msg);
    if (!_testMode) Open(ClientEventType::OpenBanner);
}

void SDKInterfaceDefault::HideBanner() {
    Log::Info("HideBanner");
    // Dispatched whether or not a banner is open, as SDKManager::ShowBanner hides before every
    // show.
    if (!_testMode) Open(ClientEventType::HiddenBanner);
}

void SDKInterfaceDefault::ShowSplash() { Log::Info("显示闪屏"); }

void SDKInterfaceDefault::ShowInters() {
    Log::Info("显示插屏视频");
    if (!_testMode) Open(ClientEventType::OpenInters);
}

// In test mode the handler runs before ShowReward or ShowHiddenVideo returns, so OnRewardVideo
// must be assigned before either is called. With an empty slot the request ends silently.
void SDKInterfaceDefault::Reward() {
    if (_testMode) {
        // Through a copy: the handler may assign the slot again while it runs.
        if (auto handler = OnRewardVideo) handler("1");
    } else {
        // No result is given on this path; SDKManager::RewardVideoCallBack is one way to deliver
        // the "1" afterwards.
        Open(ClientEventType::OpenRewardVideo);
    }
}

void SDKInterfaceDefault::ShowReward() {
    Log::Info("显示激励视频");
    Reward();
}

void SDKInterfaceDefault::ShowHiddenVideo() {
    // The same text as in ShowReward, so the log does not tell the two kinds of video apart.
    Log::Info("显示激励视频");
    Reward();
}

void SDKInterfaceDefault::Exit() { Log::Info("退出"); }
void SDKInterfaceDefault::queryGameData(const std::string& Url) { Log::Info("查询游戏数据：{}", Url); }
void SDKInterfaceDefault::Openforum() { Log::Info("打开论坛"); }

void SDKInterfaceDefault::showBigNative() {
    Log::Info("显示原生大图 showBigNative");
    if (!_testMode) Open(ClientEventType::OpenBigNative);
}

void SDKInterfaceDefault::hideBigNative() {
    Log::Info("关闭原生大图");
    if (!_testMode) Open(ClientEventType::HidenBigNative);
}

void SDKInterfaceDefault::checkBigNative() { Log::Info("checkBigNative"); }
void SDKInterfaceDefault::OpenMoreGame() { Log::Info("打开更多游戏"); }
void SDKInterfaceDefault::UmCustomEvent(const std::string& eventName) { Log::Info("打点事件名：{}", eventName); }

bool SDKInterfaceDefault::getNativeIntersFlag() {
    Log::Info("判断是否有原生插屏");
    // The yes lets SDKManager::ShowBigNativeInters go on to showNativeInters, which only logs and
    // opens no overlay.
    return true;
}

void SDKInterfaceDefault::showNativeInters() { Log::Info("显示原生大图 showNativeInters"); }
void SDKInterfaceDefault::switchAccount() { Log::Info("切换账号"); }
void SDKInterfaceDefault::setVibrator(int vibratorTime) { Log::Info("震动：{}", vibratorTime); }
void SDKInterfaceDefault::UmRegisterEvent(const std::string& eventName) { Log::Info("注册事件：{}", eventName); }
void SDKInterfaceDefault::UmCustomEvents(const std::string& eventData) { Log::Info("打点事件：{}", eventData); }

void SDKInterfaceDefault::setGameArchive(const std::string& GameArchiveVersion, const std::string& data) {
    Log::Info("设置游戏数据：{}  {}", GameArchiveVersion, data);
}

void SDKInterfaceDefault::getGameArchive(const std::string& GameArchiveVersion) {
    Log::Info("获取游戏存档：{}", GameArchiveVersion);
}

}  // namespace skylane
