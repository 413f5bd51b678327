/*
 * Passes the screens' advertising requests on to SDKManager. Both video requests first put their
 * callback into the one OnRewardVideo slot of PylonSDKInterface, so a later request replaces the
 * callback of an earlier one.
 */
#include "game/services/SdkAdvertising.h"

#include "game/services/PylonSDKInterface.h"
#include "game/services/SDKManager.h"

namespace skylane {

SdkAdvertising& SdkAdvertising::Shared() {
    static SdkAdvertising ads;
    return ads;
}

void SdkAdvertising::ShowBanner(const std::string& arg) { SDKManager::Instance()->ShowBanner(arg); }
void SdkAdvertising::ShowBigNative() { SDKManager::Instance()->ShowBigNative(); }
void SdkAdvertising::ShowInters() { SDKManager::Instance()->ShowInters(); }

void SdkAdvertising::ShowReward(std::function<void(const std::string&)> onResult) {
    // Stored before the request goes out, so an answer given during the ShowReward call already
    // finds it.
    PylonSDKInterface::Instance().OnRewardVideo = std::move(onResult);
    SDKManager::Instance()->ShowReward();
}

void SdkAdvertising::ShowInters2() { SDKManager::Instance()->ShowInters2(); }

void SdkAdvertising::ShowHiddenVideo(std::function<void(const std::string&)> onResult) {
    PylonSDKInterface::Instance().OnRewardVideo = std::move(onResult);
    SDKManager::Instance()->ShowHiddenVideo();
}

}  // namespace skylane
