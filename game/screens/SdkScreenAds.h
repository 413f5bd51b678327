#pragma once
// The screens' advertising requests answered by the advertising facade and the channel SDK: a
// rewarded video's handler goes into the SDK's reward slot, then the facade asks for the video.
#include "game/screens/ScreenLink.h"

namespace skylane {

class SdkScreenAds final : public ScreenAds {
public:
    static SdkScreenAds& Shared();
    void ShowReward(Result onResult) override;
    void ShowHiddenVideo(Result onResult) override;
    void ShowBanner(const std::string& arg) override;
    void ShowInters() override;
    void ShowInters2() override;
    void ShowBigNative() override;
};

}  // namespace skylane
