#pragma once
// The iPhone channel: no SDK is attached, so every action does nothing. The hidden video has no
// iPhone counterpart at all: asking for it is a programming error (std::logic_error).
#include "game/services/PylonSDKInterface.h"

namespace skylane {

class SDKInterfaceIOS final : public PylonSDKInterface {
public:
    void Login() override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner() override {}
    void ShowSplash() override {}
    void ShowInters() override {}
    void ShowReward() override {}
    void Exit() override {}
    void queryGameData(const std::string&) override {}
    void Openforum() override {}
    bool getBigNativeFlag() override { return false; }
    bool getIntersFlag() override { return true; }
    bool getVideoFlag() override { return true; }
    void showBigNative() override {}
    void hideBigNative() override {}
    void checkBigNative() override {}
    void OpenMoreGame() override {}
    bool isSupportExit() override { return true; }
    void UmCustomEvent(const std::string&) override {}
    bool getNativeIntersFlag() override { return false; }
    void showNativeInters() override {}
    void switchAccount() override {}
    void setVibrator(int) override {}
    void UmRegisterEvent(const std::string&) override {}
    void UmCustomEvents(const std::string&) override {}
    void setGameArchive(const std::string&, const std::string&) override {}
    void getGameArchive(const std::string&) override {}
    bool getHiddenVideoFlag() override;
    void ShowHiddenVideo() override;
};

}  // namespace skylane
