/*
 * Feeds JSON messages to PylonSDKCallback and checks which callback slot of the interface they
 * reach. The fixture fills the slots with lambdas that write a line into calls, and Receive
 * returns the lines caused by one message. Most tests call the receiver directly; the last one
 * goes through NativeBridge, where messages are addressed by object and method name. Malformed
 * input must reach no slot and leave exactly one warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/NativeBridge.h"
#include "game/services/PylonSDKCallback.h"
#include "game/services/SDKInterfaceIOS.h"
#include "game/services/SDKMessageCodes.h"

using namespace skylane;

namespace {

class SdkCallback : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::ResetWorld();
        // Has to follow the world reset, because a reset destroys the receiver.
        receiver = PylonSDKCallback::InitCallback();
        // The receiver is given the address of the fixture's own member, so TearDown resets the
        // world while that member still exists.
        receiver->SetInterface(&sdk);
        sdk.OnRewardVideo = [this](const std::string& c) { calls.push_back("OnRewardVideo " + c); };
        sdk.OnInitSDKSuccessful = [this] { calls.push_back("OnInitSDKSuccessful"); };
        sdk.OnInitSDKFail = [this] { calls.push_back("OnInitSDKFail"); };
        sdk.OnLoginSuccess = [this] { calls.push_back("OnLoginSuccess"); };
        sdk.OnLoginFail = [this] { calls.push_back("OnLoginFail"); };
        sdk.OnLoginOut = [this] { calls.push_back("OnLoginOut"); };
        sdk.OnSwitchAccount = [this] { calls.push_back("OnSwitchAccount"); };
        sdk.OnResourceResult = [this](const std::string& m) { calls.push_back("OnResourceResult " + m); };
        sdk.OnGetGameArchive = [this](int t, const std::string& d) {
            calls.push_back("OnGetGameArchive " + std::to_string(t) + " " + d);
        };
    }
    void TearDown() override { engine::FrameLoop::ResetWorld(); }
    std::vector<std::string> Receive(const std::string& message) {
        // Drops earlier lines, so the result belongs to this message alone. The message is handled
        // within the call and no frame is needed.
        calls.clear();
        receiver->recieveMessageFromAndroid(message);
        return calls;
    }

    SDKInterfaceIOS sdk;  // only its slots are used
    PylonSDKCallback* receiver = nullptr;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(SdkCallback, RoutesEveryCodeToItsSlot) {
    struct Case {
        FromAndroid code;
        std::vector<std::string> expected;
    };
    // The expected lines also fix the arguments: the archive slot gets the number 12 along with
    // the text, and Exit reaches no slot at all.
    const std::vector<Case> cases = {
        {FromAndroid::InitSDKSuccessful, {"OnInitSDKSuccessful"}},
        {FromAndroid::InitSDKFail, {"OnInitSDKFail"}},
        {FromAndroid::LoginSuccess, {"OnLoginSuccess"}},
        {FromAndroid::LoginFail, {"OnLoginFail"}},
        {FromAndroid::Exit, {}},
        {FromAndroid::onResult, {"OnRewardVideo m"}},
        {FromAndroid::onResourceResult, {"OnResourceResult m"}},
        {FromAndroid::LogOut, {"OnLoginOut"}},
        {FromAndroid::onSwitchAccount, {"OnSwitchAccount"}},
        {FromAndroid::getGameArchive, {"OnGetGameArchive 12 m"}},
    };
    for (const auto& k : cases) {
        const int code = static_cast<int>(k.code);
        SCOPED_TRACE(code);
        // Every code is sent twice, first as a number and then as text with the two keys swapped,
        // so neither the form nor the key order may matter.
        EXPECT_EQ(Receive(R"({"type":)" + std::to_string(code) + R"(,"msg":"m"})"), k.expected);
        EXPECT_EQ(Receive(R"({"msg":"m","type":")" + std::to_string(code) + R"("})"), k.expected);  // text form
    }
}

TEST_F(SdkCallback, LoginFlagOnlyWithACallbackAndInformationLines) {
    svctest::LogCapture log;
    // With no callback in the slot, a successful login must not raise the flag.
    sdk.OnLoginSuccess = nullptr;
    Receive(R"({"type":2,"msg":""})");
    EXPECT_FALSE(receiver->IsLogin);
    // The check inside the callback fails if the flag is raised too early; the one after Receive
    // fails if it is not raised at all.
    sdk.OnLoginSuccess = [this] { EXPECT_FALSE(receiver->IsLogin); };  // set after the callback
    Receive(R"({"type":2,"msg":""})");
    EXPECT_TRUE(receiver->IsLogin);
    Receive(R"({"type":12,"msg":"v3"})");
    EXPECT_EQ(log.Count("msg::::::::::存档v3"), 1);
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "[SDK]"), 2);
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, ""), 0);
}

TEST_F(SdkCallback, EmptySlotsAreSkipped) {
    // Assigning a fresh object empties the slots but keeps the address, so the receiver's pointer
    // to the interface stays valid.
    sdk = SDKInterfaceIOS();
    for (int code : {0, 1, 2, 3, 4, 7, 8, 9, 10, 12})
        EXPECT_NO_FATAL_FAILURE(Receive(R"({"type":)" + std::to_string(code) + R"(,"msg":"x"})"));
    EXPECT_FALSE(receiver->IsLogin);
}

TEST_F(SdkCallback, GarbageIsLoggedAndIgnored) {
    // The entry with a NUL gives its length explicitly: 20 bytes of valid object, the NUL and 4
    // more make 25. Without the length the string would end at the NUL and be a valid message. The
    // number 4294967303 is 2^32 + 7, so narrowing it to 32 bits before the range check would turn
    // it into the valid code 7.
    const std::vector<std::string> garbage = {
        "",
        "not json",
        "{\"type\":7,\"msg\":\"1\"",             // cut short
        "[7,\"1\"]",                              // not an object
        "\"7\"",
        "{\"msg\":\"1\"}",                        // no type
        "{\"type\":7}",                           // no msg
        "{\"type\":7,\"msg\":1}",                 // msg not a text
        "{\"type\":7,\"msg\":null}",
        "{\"type\":\"seven\",\"msg\":\"1\"}",     // not a number
        "{\"type\":\"7x\",\"msg\":\"1\"}",
        "{\"type\":\"\",\"msg\":\"1\"}",
        "{\"type\":7.5,\"msg\":\"1\"}",
        "{\"type\":true,\"msg\":\"1\"}",
        "{\"type\":[7],\"msg\":\"1\"}",
        "{\"type\":-1,\"msg\":\"1\"}",            // out of range
        "{\"type\":5,\"msg\":\"1\"}",             // a gap in the codes
        "{\"type\":13,\"msg\":\"1\"}",
        "{\"type\":4294967303,\"msg\":\"1\"}",    // 7 after a 32-bit wrap
        "{\"type\":18446744073709551615,\"msg\":\"1\"}",
        "{\"type\":\"99999999999\",\"msg\":\"1\"}",
        "{\"type\":1e400,\"msg\":\"1\"}",
        std::string("{\"type\":7,\"msg\":\"1\"}\0junk", 25),  // a NUL and bytes after the object
        "{\"type\":7,\"msg\":\"" + std::string(PylonSDKCallback::MaxMessageBytes, 'a') + "\"}",  // huge
        std::string(100000, '['),
        std::string(30000, '[') + std::string(30000, ']'),  // deep, within the size limit
        std::string(PylonSDKCallback::MaxMessageBytes - 1, '['),
    };
    for (const auto& g : garbage) {
        // Some entries are tens of thousands of characters long, so the trace keeps the first 40.
        SCOPED_TRACE(g.substr(0, 40));
        // A new capture for each entry makes the count of one warning apply to that message alone.
        svctest::LogCapture log;
        EXPECT_TRUE(Receive(g).empty());
        EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "[SDK] message ignored"), 1);
    }
    // The receiver still works afterwards.
    EXPECT_EQ(Receive(R"({"type":7,"msg":"1"})"), (std::vector<std::string>{"OnRewardVideo 1"}));
}

TEST_F(SdkCallback, MessagesAddressedByObjectNameArriveOnTheMainThread) {
    // Post only queues the message: calls is still empty on the next line and is filled by the
    // frame step.
    engine::NativeBridge::Post("MarReceive", "recieveMessageFromAndroid", R"({"type":9,"msg":""})");
    EXPECT_TRUE(calls.empty());
    engine::FrameLoop::Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"OnLoginOut"}));
    svctest::LogCapture log;
    // An unknown object gives false, while a known object with an unknown method still gives true.
    // Each logs one warning, which makes the two counted below.
    EXPECT_FALSE(engine::NativeBridge::Deliver("Nobody", "recieveMessageFromAndroid", "{}"));
    EXPECT_TRUE(engine::NativeBridge::Deliver("MarReceive", "noSuchMethod", "{}"));
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, ""), 2);
    // One receiver for the process; it leaves the bridge with its object.
    EXPECT_EQ(PylonSDKCallback::InitCallback(), receiver);
    // Destroys the receiver, so the pointer kept by the fixture must not be used after this;
    // Instance turns null and the bridge no longer knows the name.
    engine::FrameLoop::ResetWorld();
    EXPECT_EQ(PylonSDKCallback::Instance(), nullptr);
    EXPECT_FALSE(engine::NativeBridge::Deliver("MarReceive", "recieveMessageFromAndroid", "{}"));
}
