#pragma once
// The channel SDK as the game sees it. Instance() is the process's one implementation, chosen by the
// build: SDKInterfaceAndroid on Android, SDKInterfaceIOS on iPhones, SDKInterfaceDefault elsewhere
// (desktop: logs and opens the mock advertising overlays through the client bus).
//
// The callback slots hold at most one callback each; assigning one replaces the previous. The SDK's
// answers reach them through PylonSDKCallback, on the main thread.
#include <functional>
#include <memory>
#include <string>

namespace skylane {

class PylonSDKInterface {
public:
    virtual ~PylonSDKInterface() = default;

    // "1": the reward is earned; anything else: it is not.
    std::function<void(const std::string& code)> OnRewardVideo;
    std::function<void()> OnInitSDKSuccessful;
    std::function<void()> OnInitSDKFail;
    std::function<void()> OnLoginSuccess;
    std::function<void()> OnLoginFail;
    std::function<void()> OnLoginOut;
    std::function<void()> OnSwitchAccount;
    std::function<void(const std::string& msg)> OnResourceResult;
    std::function<void(int type, const std::string& data)> OnGetGameArchive;

    virtual void Login() = 0;
    virtual void ShowBanner(const std::string& msg) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowSplash() = 0;
    virtual void ShowInters() = 0;
    virtual void ShowReward() = 0;
    virtual void Exit() = 0;
    virtual void queryGameData(const std::string& Url) = 0;
    virtual void Openforum() = 0;
    virtual bool getBigNativeFlag() = 0;
    virtual bool getIntersFlag() = 0;
    virtual bool getVideoFlag() = 0;
    virtual void showBigNative() = 0;
    virtual void hideBigNative() = 0;
    virtual void checkBigNative() = 0;
    virtual void OpenMoreGame() = 0;
    virtual bool isSupportExit() = 0;
    virtual void UmCustomEvent(const std::string& eventName) = 0;
    virtual bool getNativeIntersFlag() = 0;
    virtual void showNativeInters() = 0;
    virtual void switchAccount() = 0;
    virtual void setVibrator(int vibratorTime) = 0;
    virtual void UmRegisterEvent(const std::string& eventName) = 0;
    virtual void UmCustomEvents(const std::string& eventData) = 0;
    virtual void setGameArchive(const std::string& GameArchiveVersion, const std::string& data) = 0;
    virtual void getGameArchive(const std::string& GameArchiveVersion) = 0;
    virtual bool getHiddenVideoFlag() = 0;
    virtual void ShowHiddenVideo() = 0;

    static PylonSDKInterface& Instance();
    // Replaces the implementation (tests; a build with another channel bridge).
    static void SetInstance(std::unique_ptr<PylonSDKInterface> sdk);
};

}  // namespace skylane
