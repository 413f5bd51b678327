/*
 * Drives the screens' ad interface over the SDK fixture and checks both directions of the traffic.
 * Calls on the shared ads object leave as coded messages that the fixture's bridge records in
 * order; a reward result comes back as a JSON message and reaches whichever handler was stored
 * last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/SdkScreenAds.h"
#include "game/services/PylonSDKCallback.h"
#include "services/SdkFixture.h"

using namespace skylane;
using svctest::Msg;

namespace {
class ScreenAdsOverFacade : public svctest::SdkTest {};
constexpr int32_t Code(SendAndroid c) { return static_cast<int32_t>(c); }
}  // namespace

TEST_F(ScreenAdsOverFacade, ARewardedVideoReportsToTheScreensHandler) {
    ScreenAds& ads = SdkScreenAds::Shared();
    std::vector<std::string> results;
    ads.ShowReward([&](const std::string& code) { results.push_back("first " + code); });
    ads.ShowReward([&](const std::string& code) { results.push_back("second " + code); });
    PylonSDKCallback::Instance()->recieveMessageFromAndroid(R"({"type":7,"msg":"1"})");
    EXPECT_EQ(results, (std::vector<std::string>{"second 1"}));  // the slot holds the latest handler
    ads.ShowHiddenVideo(nullptr);  // keeps the slot
    // The null handler did not clear the slot, so this result still goes to the second callback.
    PylonSDKCallback::Instance()->recieveMessageFromAndroid(R"({"type":7,"msg":"0"})");
    EXPECT_EQ(results.back(), "second 0");
    ads.ShowBanner("0");
    ads.ShowBigNative();
    ads.ShowInters2();
    // The order matters as well as the content: the banner and the big native are each preceded by
    // both hide messages, so the two never overlap.
    const std::vector<Msg> expected = {{Code(SendAndroid::ShowRewardedVideo), ""}, {Code(SendAndroid::ShowRewardedVideo), ""},
                                       {Code(SendAndroid::showHiddenVideo), ""},   {Code(SendAndroid::HideBanner), ""},
                                       {Code(SendAndroid::hideBigNative), ""},     {Code(SendAndroid::BannerAD), "0"},
                                       {Code(SendAndroid::hideBigNative), ""},     {Code(SendAndroid::HideBanner), ""},
                                       {Code(SendAndroid::showBigNative), ""},     {Code(SendAndroid::ShowInterVideo), ""}};
    EXPECT_EQ(bridge.messages, expected);
}
