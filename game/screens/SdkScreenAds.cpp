/*
 * Forwards the race screens' advertising requests to the one SDKManager, while a video's result
 * comes back separately through the single OnRewardVideo slot of PylonSDKInterface.
 */
#include "game/screens/SdkScreenAds.h"

#include "game/services/AdOverlays.h"
#include "game/services/PylonSDKInterface.h"
#include "game/services/SDKManager.h"

namespace skylane {

SdkScreenAds& SdkScreenAds::Shared() {
    static SdkScreenAds ads;
    return ads;
}

void SdkScreenAds::ShowReward(Result onResult) {
    // Stored even when empty, which clears the previous handler, and before the request, so a
    // video that reports at once already finds it.
    PylonSDKInterface::Instance().OnRewardVideo = std::move(onResult);
    SDKManager::Instance()->ShowReward();
}

void SdkScreenAds::ShowHiddenVideo(Result onResult) {
    if (onResult) PylonSDKInterface::Instance().OnRewardVideo = std::move(onResult);
    SDKManager::Instance()->ShowHiddenVideo();
}

void SdkScreenAds::ShowBanner(const std::string& arg) { SDKManager::Instance()->ShowBanner(arg); }
void SdkScreenAds::ShowInters() { SDKManager::Instance()->ShowInters(); }
void SdkScreenAds::ShowInters2() { SDKManager::Instance()->ShowInters2(); }
void SdkScreenAds::ShowBigNative() { SDKManager::Instance()->ShowBigNative(); }
void SdkScreenAds::HideBigNative() { SDKManager::Instance()->HidenBigNative(); }
bool SdkScreenAds::BannerShown() const { return UiCanvas_Banner::AnyShown(); }

}  // namespace skylane
