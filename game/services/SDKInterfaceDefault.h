#pragma once
// The desktop channel: every call writes its log line; the advertising calls open or close the mock
// overlays through the client bus. In test mode no overlay opens and every rewarded video is
// answered "1" at once. Availability answers are all yes.
#include "game/services/PylonSDKInterface.h"

namespace skylane {

class SDKInterfaceDefault final : public PylonSDKInterface {
public:
    explicit SDKInterfaceDefault(bool testMode);
    SDKInterfaceDefault();  // test mode from the build (Version::IsTest)

    void Login() override;
    void ShowBanner(const std::string& msg) override;
    void HideBanner() override;
    void ShowSplash() override;
    void ShowInters() override;
    void ShowReward() override;
    void Exit() override;
    void queryGameData(const std::string& Url) override;
    void Openforum() override;
    bool getBigNativeFlag() override { return true; }
    bool getIntersFlag() override { return true; }
    bool getVideoFlag() override { return true; }
    void showBigNative() override;
    void hideBigNative() override;
    void checkBigNative() override;
    void OpenMoreGame() override;
    bool isSupportExit() override { return true; }
    void UmCustomEvent(const std::string& eventName) override;
    bool getNativeIntersFlag() override;
    void showNativeInters() override;
    void switchAccount() override;
    void setVibrator(int vibratorTime) override;
    void UmRegisterEvent(const std::string& eventName) override;
    void UmCustomEvents(const std::string& eventData) override;
    void setGameArchive(const std::string& GameArchiveVersion, const std::string& data) override;
    void getGameArchive(const std::string& GameArchiveVersion) override;
    bool getHiddenVideoFlag() override { return true; }
    void ShowHiddenVideo() override;

    bool IsTestMode() const { return _testMode; }

private:
    void Reward();
    bool _testMode;
};

}  // namespace skylane
