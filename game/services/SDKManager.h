#pragma once
// The advertising facade the game calls, on top of the channel interface (PylonSDKInterface):
//
//   each frame:  banner gate -> interstitial gate -> reward countdown (SecDownTimer)
//   ShowBanner   served only while the banner gate is open; serving closes it for
//                mShowBannerOffestTime seconds (reopens on a later frame even for 0)
//   ShowInters   waits 1 s of real time, then ShowInters2: through the interstitial gate
//   ShowSplash   a second splash within 10 whole seconds of the last becomes an interstitial try
//   ShowReward   no network: nothing; no video: the toast "暂时没有广告！"; otherwise ReturnGame,
//                PauseGame on the bus and the video; the caller's OnRewardVideo gets the result
//   countdown    AppTool::ADTime seconds, RewardTimer with "mm:ss" every second; at 0 one fuel and
//                one repair are granted and it starts again at 120
//   back from the background: interstitial channels try an interstitial, splash channels a splash,
//                except on the first return after a video was started (ReturnGame clears the flag)
//
// One component on the persistent object "SDKManager", created by Instance().
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"
#include "engine/tasks/Tasks.h"
#include "game/services/IClientEventListener.h"
#include "game/services/Version.h"

namespace skylane {

class PylonSDKInterface;

class SDKManager : public engine::Component, public IClientEventListener {
public:
    static constexpr const char* ObjectName = "SDKManager";
    static constexpr int RewardCountdownSeconds = 120;
    static constexpr long long SplashSpacingSeconds = 10;
    static constexpr const char* NoVideoToast = "暂时没有广告！";

    // How long each gate stays closed after serving, seconds (one pair for the process).
    static inline float mShowBannerOffestTime = 0.f;
    static inline float mShowIntersOffestTime = 0.f;

    // Creates the manager (and the SDK's message receiver) on first use.
    static SDKManager* Instance();
    // The live manager without creating one.
    static SDKManager* Existing();

    // Where the no-video message goes when set (tests); otherwise the toast (ToastMgr).
    static inline std::function<void(const std::string&)> ShowToast;

    void Login();
    void ShowBanner(const std::string& msg);
    void HidenBanner();
    void HidenBigNative();
    void ShowInters();
    void ShowInters2();
    void ShowSplash();
    void ShowBigNative();
    void ShowBigNativeInters();
    void ShowReward();
    void ShowHiddenVideo();
    void RewardVideoCallBack();
    bool IsInterFlag();
    bool IsBigNativeFlag();
    bool IsNativeIntersFlag();
    bool IsVideoFlag();
    void UmCustomeEvent(const std::string& eventName);
    void Exit();

    void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) override;
    std::string ListenerText() const override { return "SDKManager (SDKManager)"; }

    // The channel's advertisement delays (SetAdTimeOffest) and the rules that depend on the channel.
    void SetAdTimeOffest();
    const ChannelFlags& Channel() const { return _channel; }
    void SetChannel(const ChannelFlags& channel);
    // The engine reports the app going to (true) or coming back from (false) the background.
    void OnApplicationPause(bool paused);

    bool CanShowBanner() const { return mCanShowBanner; }
    bool CanShowInters() const { return mCanShowInters; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    PylonSDKInterface& Sdk();
    void SecDownTimer();
    void Toast(const std::string& text);

    bool mCanShowBanner = true;
    float mBannerTimer = 0.f;  // seconds the banner gate has been closed
    bool mCanShowInters = true;
    float mIntersTimer = 0.f;
    float totalTime = 0.f;  // seconds towards the next countdown tick

    ChannelFlags _channel = Version::Channel();
    engine::TaskGroup _tasks;
    engine::rx::Disposable _pause;
};

}  // namespace skylane
