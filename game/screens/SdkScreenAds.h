#pragma once
// The race screens' advertising requests answered by the advertising facade: a rewarded video's
// handler goes into the channel interface's OnRewardVideo slot before the video is asked for.
#include "game/screens/ScreenLink.h"

namespace skylane {

class SdkScreenAds final : public ScreenAds {
public:
    static SdkScreenAds& Shared();
    void ShowReward(Result onResult) override;
    // The hidden video's result reaches whatever handler the slot holds; a given one replaces it.
    void ShowHiddenVideo(Result onResult) override;
    void ShowBanner(const std::string& arg) override;
    void ShowInters() override;
    void ShowInters2() override;
    void ShowBigNative() override;
    void HideBigNative() override;
    bool BannerShown() const override;
};

}  // namespace skylane
