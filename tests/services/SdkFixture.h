/*
 * Builds the state that the SDK tests share and takes it down again. SetUp clears the static
 * state, installs the interface, then fetches the manager and sets its channel, and TearDown
 * clears everything in reverse spirit: world first, interface last. Tests read the bridge's
 * records and move time by hand.
 */
#pragma once
// A fresh advertising facade per test: the channel interface is the device one over a recording
// native bridge, the network is up, the splash clock is moved by hand, the channel is XiaoMi.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/App.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Network.h"
#include "game/services/AppTool.h"
#include "game/services/PylonSDKInterface.h"
#include "game/services/SDKInterfaceAndroid.h"
#include "game/services/SDKManager.h"
#include "game/services/TimerTool.h"

namespace svctest {

using Msg = engine::RecordingNativeBridge::Message;

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting here as well covers static state left behind by other suites in the same
        // process.
        Reset();
        bridge.answers = {{"getVideoFlag", true},      {"getIntersFlag", true},       {"getBigNativeFlag", true},
                          {"getNativeIntersFlag", true}, {"getHiddenVideoFlag", true}, {"isSupportExit", true}};
        auto sdkOwned = std::make_unique<skylane::SDKInterfaceAndroid>(bridge);
        // The plain pointer is taken before ownership moves to PylonSDKInterface. It is valid
        // until TearDown installs a null instance.
        sdk = sdkOwned.get();
        skylane::PylonSDKInterface::SetInstance(std::move(sdkOwned));
        engine::Network::SetOverrideForTests(true);
        // The lambda reads the member at each call, so Advance takes effect at once.
        skylane::TimerTool::SetClockForTests([this] { return now; });
        manager = skylane::SDKManager::Instance();
        manager->SetChannel(Channel());
        // Cleared last, so that a test counts only its own messages and questions, not those from
        // setting up.
        bridge.messages.clear();
        bridge.asked.clear();
    }
    void TearDown() override {
        // The world goes before the interface its objects may use, and the interface goes before
        // the bridge it refers to, which is a member here.
        Reset();
        skylane::PylonSDKInterface::SetInstance(nullptr);
    }
    static void Reset() {
        engine::FrameLoop::ResetWorld();
        engine::App::ResetForTests();
        engine::Network::SetOverrideForTests(std::nullopt);
        skylane::TimerTool::ResetForTests();
        skylane::AppTool::ResetForTests();
        skylane::SDKManager::ShowToast = nullptr;
        skylane::SDKManager::mShowBannerOffestTime = 0.f;
        skylane::SDKManager::mShowIntersOffestTime = 0.f;
    }
    static skylane::ChannelFlags XiaoMi() {
        skylane::ChannelFlags c;
        c.IsXiaoMi = true;
        return c;
    }
    // A derived fixture can override this for another channel. It is called from SetUp and not
    // from a constructor, so the override takes effect.
    virtual skylane::ChannelFlags Channel() const { return XiaoMi(); }
    void Advance(double seconds) { now += std::chrono::milliseconds((long long)(seconds * 1000.0)); }

    engine::RecordingNativeBridge bridge;
    skylane::SDKInterfaceAndroid* sdk = nullptr;
    skylane::SDKManager* manager = nullptr;
    skylane::TimerTool::Clock::time_point now = skylane::TimerTool::Clock::time_point{} + std::chrono::hours(1000);
};

}  // namespace svctest
