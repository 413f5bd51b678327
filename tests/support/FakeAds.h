#pragma once
// An advertising service for tests: it records every request and holds the rewarded-video
// handlers until the test reports a result (or never does, like a phone without a network).
#include <string>
#include <vector>

#include "game/screens/ScreenLink.h"

namespace testads {

class FakeAds : public skylane::ScreenAds {
public:
    std::vector<Result> pending;
    int rewards = 0, hidden = 0, banners = 0, inters = 0, inters2 = 0, bigNatives = 0, bigNativeHides = 0;
    bool bannerShown = false;  // what BannerShown answers

    FakeAds() : _previous(skylane::ScreenAds::Current()) { skylane::ScreenAds::SetCurrent(this); }
    ~FakeAds() override {
        if (skylane::ScreenAds::Current() == this) skylane::ScreenAds::SetCurrent(_previous);
    }
    void ShowReward(Result onResult) override {
        ++rewards;
        pending.push_back(std::move(onResult));
    }
    void ShowHiddenVideo(Result) override { ++hidden; }
    void ShowBanner(const std::string&) override { ++banners; }
    void ShowInters() override { ++inters; }
    void ShowInters2() override { ++inters2; }
    void ShowBigNative() override { ++bigNatives; }
    void HideBigNative() override { ++bigNativeHides; }
    bool BannerShown() const override { return bannerShown; }
    // Reports the oldest pending video's result; false when none is pending.
    bool Report(const std::string& code) {
        if (pending.empty()) return false;
        Result r = std::move(pending.front());
        pending.erase(pending.begin());
        if (r) r(code);
        return true;
    }

private:
    skylane::ScreenAds* _previous = nullptr;
};

}  // namespace testads
