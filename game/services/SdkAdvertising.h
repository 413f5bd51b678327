#pragma once
// The screens' advertising requests answered by the advertising facade and the channel SDK.
#include "game/services/IAdvertising.h"

namespace skylane {

class SdkAdvertising final : public IAdvertising {
public:
    static SdkAdvertising& Shared();
    void ShowBanner(const std::string& arg) override;
    void ShowBigNative() override;
    void ShowInters() override;
    void ShowReward(std::function<void(const std::string&)> onResult) override;
    void ShowInters2() override;
    void ShowHiddenVideo(std::function<void(const std::string&)> onResult) override;
};

}  // namespace skylane
