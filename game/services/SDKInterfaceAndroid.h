/*
 * Turns each SDK action into a one-way message over the native bridge and each availability
 * question into a direct boolean call. Send and Ask are the two routes, and the overrides only
 * choose a code or a method name and prepare the text. An action returns without a result; what
 * the SDK answers arrives later through PylonSDKCallback, which calls the slots inherited from
 * PylonSDKInterface.
 */
#pragma once
// The device channel: every action is one message (an integer code and a text) to the native SDK
// through the platform's native bridge; the availability questions are its boolean methods.
#include "engine/platform/NativeBridge.h"
#include "game/services/PylonSDKInterface.h"
#include "game/services/SDKMessageCodes.h"

namespace skylane {

class SDKInterfaceAndroid final : public PylonSDKInterface {
public:
    // Keeps the bridge it is given (the current activity on a device).
    explicit SDKInterfaceAndroid(engine::NativeBridge& bridge);
    SDKInterfaceAndroid();  // the platform's current bridge

    void Login() override { Send(SendAndroid::Login); }
    void ShowBanner(const std::string& msg) override { Send(SendAndroid::BannerAD, msg); }
    void HideBanner() override { Send(SendAndroid::HideBanner); }
    void ShowSplash() override { Send(SendAndroid::ShowSplash); }
    void ShowInters() override { Send(SendAndroid::ShowInterVideo); }
    // Returning from here says nothing about the reward: the result comes as a separate onResult
    // message and reaches OnRewardVideo.
    void ShowReward() override { Send(SendAndroid::ShowRewardedVideo); }
    void Exit() override { Send(SendAndroid::Exit); }
    void queryGameData(const std::string& Url) override { Send(SendAndroid::queryGameData, Url); }
    void Openforum() override { Send(SendAndroid::OpenMoment); }
    bool getBigNativeFlag() override { return Ask("getBigNativeFlag"); }
    bool getIntersFlag() override { return Ask("getIntersFlag"); }
    bool getVideoFlag() override { return Ask("getVideoFlag"); }
    void showBigNative() override { Send(SendAndroid::showBigNative); }
    void hideBigNative() override { Send(SendAndroid::hideBigNative); }
    void checkBigNative() override { Send(SendAndroid::checkBigNative); }
    void OpenMoreGame() override { Send(SendAndroid::OpenMoreGame); }
    bool isSupportExit() override { return Ask("isSupportExit"); }
    void UmCustomEvent(const std::string& eventName) override { Send(SendAndroid::UmCustomEvent, eventName); }
    bool getNativeIntersFlag() override { return Ask("getNativeIntersFlag"); }
    void showNativeInters() override { Send(SendAndroid::showNativeInters); }
    void switchAccount() override { Send(SendAndroid::switchAccount); }
    // The message has only a text field for its argument, so the number travels as decimal digits:
    // 50 is sent as "50".
    void setVibrator(int vibratorTime) override { Send(SendAndroid::setVibrator, std::to_string(vibratorTime)); }
    void UmRegisterEvent(const std::string& eventName) override { Send(SendAndroid::UmRegisterEvent, eventName); }
    void UmCustomEvents(const std::string& eventData) override { Send(SendAndroid::UmCustomEvents, eventData); }
    void setGameArchive(const std::string& GameArchiveVersion, const std::string& data) override {
        // Version and data share one text: "3" and "abc" are sent as "3_abc". The first underscore
        // marks the boundary only while the version contains none.
        Send(SendAndroid::setGameArchive, GameArchiveVersion + "_" + data);
    }
    void getGameArchive(const std::string& GameArchiveVersion) override {
        // The archive itself comes back later, through OnGetGameArchive.
        Send(SendAndroid::getGameArchive, GameArchiveVersion);
    }
    bool getHiddenVideoFlag() override { return Ask("getHiddenVideoFlag"); }
    void ShowHiddenVideo() override { Send(SendAndroid::showHiddenVideo); }

private:
    void Send(SendAndroid code, const std::string& text = {}) { _bridge.SendMessage(static_cast<int32_t>(code), text); }
    // The name is looked up as text, so renaming a C++ override does not rename the native method
    // it asks for.
    bool Ask(const char* method) { return _bridge.CallBool(method); }
    // Not owned: the bridge has to outlive this object.
    engine::NativeBridge& _bridge;
};

}  // namespace skylane
