/*
 * Decides when the game's advertising requests may reach the channel SDK. Update advances two time
 * gates and the reward countdown; the show methods test a gate, an availability flag or the
 * network before calling the current PylonSDKInterface. Returns from the background trigger
 * advertisements of their own, steered by TimerTool flags that the ReturnGame event clears, so a
 * video start must dispatch that event first. The gate delays and the TimerTool and AppTool values
 * are shared statics, while the gates and their timers belong to the component.
 */
#include "game/services/SDKManager.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/App.h"
#include "engine/platform/Network.h"
#include "game/services/AppTool.h"
#include "game/services/EventManager.h"
#include "game/services/PylonSDKCallback.h"
#include "game/services/PylonSDKInterface.h"
#include "game/services/TimerTool.h"
#include "game/services/ToastMgr.h"

namespace skylane {
using engine::Log;

namespace {
engine::Weak<SDKManager>& Current() {
    static engine::Weak<SDKManager> instance;
    return instance;
}
// A channel carrying flags from both groups counts as an interstitial channel, because the callers
// test this group first.
bool InterstitialChannel(const ChannelFlags& c) { return c.IsXiaoMi || c.IsDouYin; }
bool SplashChannel(const ChannelFlags& c) { return c.IsOppo || c.IsVivo; }
}  // namespace

SDKManager* SDKManager::Existing() { return Current().get(); }

SDKManager* SDKManager::Instance() {
    if (SDKManager* existing = Current().get()) return existing;
    auto* go = engine::GameObject::Create(ObjectName);
    auto* manager = go->AddComponent<SDKManager>();
    PylonSDKCallback::InitCallback();
    manager->SetAdTimeOffest();
    engine::Runtime::DontDestroyOnLoad(go);
    return manager;
}

void SDKManager::Awake() {
    // The first live component stays the current one; Instance() relies on this to find it again.
    if (!Current().get()) Current() = this;
    // Registered at creation rather than at the first frame, so a video asked for in the frame the
    // manager is created still clears the resume flag.
    EventManager::Instance().RegisterClientEventListener(ClientEventType::ReturnGame, this);
    // The callback captures this, so the subscription is kept and disposed of in OnDestroy.
    _pause = engine::App::OnPause().Subscribe([this](bool paused) { OnApplicationPause(paused); });
}

void SDKManager::OnDestroy() {
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::ReturnGame, this);
    if (_pause) _pause->Dispose();
    // Pending ShowInters delays also capture this and must not fire after the component is gone.
    _tasks.Dispose();
    // Remembered before the reset, since the quit below depends on it. Destroying a surplus
    // component therefore does not end the program.
    const bool wasCurrent = Current().get() == this;
    if (wasCurrent) Current().reset();
    // The facade lives for the whole run: losing it ends the program.
    if (wasCurrent) engine::App::RequestQuit();
}

// A channel with none of these flags leaves both delays as they are, which is 0 at program start.
// Update reads the delays every frame, so a change also applies to a gate that is already closed.
void SDKManager::SetAdTimeOffest() {
    if (_channel.IsDouYin) {
        mShowBannerOffestTime = 15.f;
        mShowIntersOffestTime = 15.f;
    } else if (_channel.IsXiaoMi || _channel.IsVivo || _channel.IsOppo) {
        mShowBannerOffestTime = 0.f;
        mShowIntersOffestTime = 0.f;
    }
}

void SDKManager::SetChannel(const ChannelFlags& channel) {
    _channel = channel;
    SetAdTimeOffest();
}

PylonSDKInterface& SDKManager::Sdk() { return PylonSDKInterface::Instance(); }

void SDKManager::Update() {
#ifdef __ANDROID__
    // The phone's back key asks for the channel's exit dialog.
    if (engine::Input::GetKeyDown(engine::Key::Back)) Exit();
#endif
    const float dt = engine::Time::DeltaTime();
    if (!mCanShowBanner) {
        mBannerTimer += dt;
        // The comparison is strict: with a delay of 15 the gate opens on the first frame whose sum
        // exceeds 15 s, and with 0 on the first update with a positive frame time. The timer
        // restarts from 0 for the next closing.
        if (mBannerTimer > mShowBannerOffestTime) {
            mBannerTimer = 0.f;
            mCanShowBanner = true;
        }
    }
    if (!mCanShowInters) {
        mIntersTimer += dt;
        if (mIntersTimer > mShowIntersOffestTime) {
            mIntersTimer = 0.f;
            mCanShowInters = true;
        }
    }
    SecDownTimer();
}

void SDKManager::SecDownTimer() {
    // A value of 0 or less stops the countdown, and no time is collected until ADTime is positive
    // again.
    if (AppTool::ADTime <= 0) return;
    totalTime += engine::Time::DeltaTime();
    if (totalTime < 1.f) return;
    --AppTool::ADTime;
    // Minutes and seconds are padded to two digits: 119 gives "01:59" and 65 gives "01:05".
    const int left = AppTool::ADTime < 0 ? 0 : AppTool::ADTime;
    ClientEventParams param{std::string(fmt::format("{:02d}:{:02d}", left / 60, left % 60))};
    EventManager::Instance().DispatchClientEvent(ClientEventType::RewardTimer, param);
    totalTime = 0.f;
    // Tested after the dispatch, so listeners get "00:00" before the grant and the restart. The
    // next text they see is "01:59", as the value is lowered before it is sent.
    if (AppTool::ADTime <= 0) {
        AppTool::ADTime = RewardCountdownSeconds;
        Log::Info("发放奖励");
        AppTool::AddFuel(1);
        AppTool::AddRepair(1);
    }
}

void SDKManager::Login() {
    PylonSDKCallback* receiver = PylonSDKCallback::Instance();
    // Without a receiver the login state is unknown, and the request goes to the SDK.
    if (receiver && receiver->IsLogin) {
        Log::Info("玩家已经登录");
        return;
    }
    Sdk().Login();
}

void SDKManager::ShowBanner(const std::string& msg) {
    // A refused request is dropped, not postponed, and the banner already on screen stays.
    if (!mCanShowBanner) return;
    // The old banner and the big native advertisement go first, so the new banner does not share
    // the screen with either. ShowBigNative does the same in reverse, but without using the banner
    // gate.
    HidenBanner();
    HidenBigNative();
    mCanShowBanner = false;
    Sdk().ShowBanner(msg);
}

void SDKManager::HidenBanner() { Sdk().HideBanner(); }
void SDKManager::HidenBigNative() { Sdk().hideBigNative(); }

void SDKManager::ShowInters() {
    // The gate and the availability are tested when the delay ends, not here, so each call
    // schedules its own attempt.
    _tasks.DelayedCall(1.0, [this] { ShowInters2(); }, true);
}

void SDKManager::ShowInters2() {
    // The gate closes only when an interstitial is really requested; a "no" from the SDK leaves it
    // open for the next try.
    if (!mCanShowInters || !Sdk().getIntersFlag()) return;
    mCanShowInters = false;
    Sdk().ShowInters();
}

void SDKManager::ShowSplash() {
    if (TimerTool::IsHaveShowSplash) {
        // At 9 seconds since the last splash an interstitial is tried, at 10 a splash is shown.
        // The early return skips the time stamp below, so the spacing is counted from the last
        // splash and not from the interstitial.
        if (TimerTool::GetSpawn() < SplashSpacingSeconds) {
            ShowInters2();
            return;
        }
        Sdk().ShowSplash();
    } else {
        Sdk().ShowSplash();
        TimerTool::IsHaveShowSplash = true;
    }
    TimerTool::LastDateTime = TimerTool::Now();
}

void SDKManager::ShowBigNative() {
    // Asked before anything is hidden, so a "no" leaves the current banner in place.
    if (!Sdk().getBigNativeFlag()) return;
    HidenBigNative();
    HidenBanner();
    Sdk().showBigNative();
}

void SDKManager::ShowBigNativeInters() {
    if (Sdk().getNativeIntersFlag()) Sdk().showNativeInters();
}

void SDKManager::Toast(const std::string& text) {
    if (ShowToast)
        ShowToast(text);
    else
        ToastMgr::Instance()->Show(text);
}

void SDKManager::ShowReward() {
    if (!engine::Network::IsReachable()) return;
    if (!Sdk().getVideoFlag()) {
        Toast(NoVideoToast);
        return;
    }
    auto& bus = EventManager::Instance();
    // ReturnGame reaches OnClientEventHandler, which clears the resume flag. It has to go out
    // before the video starts, because coming back from the video may itself be reported as a
    // return from the background.
    bus.DispatchClientEvent(ClientEventType::ReturnGame);
    bus.DispatchClientEvent(ClientEventType::PauseGame);
    Sdk().ShowReward();
}

void SDKManager::ShowHiddenVideo() {
    if (!engine::Network::IsReachable() || !Sdk().getHiddenVideoFlag()) return;
    auto& bus = EventManager::Instance();
    bus.DispatchClientEvent(ClientEventType::ReturnGame);
    bus.DispatchClientEvent(ClientEventType::PauseGame);
    Sdk().ShowHiddenVideo();
}

void SDKManager::RewardVideoCallBack() {
    // Reports the reward as earned. The handler is copied so that it may assign the slot again
    // while it runs; an empty slot does nothing.
    if (auto handler = Sdk().OnRewardVideo) handler("1");
}

bool SDKManager::IsInterFlag() { return Sdk().getIntersFlag(); }
bool SDKManager::IsBigNativeFlag() { return Sdk().getBigNativeFlag(); }
bool SDKManager::IsNativeIntersFlag() { return Sdk().getNativeIntersFlag(); }
bool SDKManager::IsVideoFlag() { return Sdk().getVideoFlag(); }
void SDKManager::UmCustomeEvent(const std::string& eventName) { Sdk().UmCustomEvent(eventName); }
void SDKManager::Exit() { Sdk().Exit(); }

// On an interstitial channel, after a video has cleared the flag, the first return only sets it to
// true and shows nothing; the second return calls ShowInters2. Splash channels do the same with
// their own flag, and other channels do nothing.
void SDKManager::OnApplicationPause(bool paused) {
    if (paused) return;
    if (InterstitialChannel(_channel)) {
        if (TimerTool::IsFirstShowInters)
            ShowInters2();
        else
            TimerTool::IsFirstShowInters = true;
    } else if (SplashChannel(_channel)) {
        if (TimerTool::IsFirstShowSplash)
            ShowSplash();
        else
            TimerTool::IsFirstShowSplash = true;
    }
}

void SDKManager::OnClientEventHandler(ClientEventType type, const ClientEventParams&) {
    // The bus hands over the type because a listener can be registered for several; this one
    // reacts to ReturnGame alone.
    if (type != ClientEventType::ReturnGame) return;
    if (InterstitialChannel(_channel))
        TimerTool::IsFirstShowInters = false;
    else if (SplashChannel(_channel))
        TimerTool::IsFirstShowSplash = false;
}

}  // namespace skylane
