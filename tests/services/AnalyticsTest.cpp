/*
 * Drives the FirebaseTool callbacks and singleton rules, and the custom events that GameButton
 * sends, in the world set up by the shared SDK fixture. The callback tests push one word per
 * callback into a vector, so a single comparison covers both which callbacks ran and in what
 * order. The button test instead reads the messages that the fixture's bridge recorded after a
 * click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/services/Advertising.h"
#include "game/services/FirebaseTool.h"
#include "game/services/GameButton.h"

using namespace skylane;

namespace {
class Analytics : public svctest::SdkTest {};
}  // namespace

TEST_F(Analytics, ReviewCompletesThenSucceedsBeforeReturning) {
    std::vector<std::string> order;
    FirebaseTool* tool = FirebaseTool::Instance();
    tool->LaunchReview([&] { order.push_back("complete"); }, [&] { order.push_back("success"); });
    EXPECT_EQ(order, (std::vector<std::string>{"complete", "success"}));
    // With a null first callback the success one must still run, which takes the vector from two
    // entries to three.
    tool->LaunchReview(nullptr, [&] { order.push_back("success"); });
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(Analytics, AdvertisementsRewardThenCloseAndNeverFail) {
    std::vector<std::string> order;
    FirebaseTool* tool = FirebaseTool::Instance();
    EXPECT_TRUE(tool->ShowAd(
        "", [&] { order.push_back("closed"); }, [&] { order.push_back("failed"); },
        [&] { order.push_back("reward"); }));
    // No frame is stepped before this check, so the callbacks have to run inside ShowAd itself.
    EXPECT_EQ(order, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_TRUE(tool->GetComponent<Advertising>()->Show("", nullptr, nullptr, nullptr));
}

TEST_F(Analytics, OneRegisteredToolDuplicatesDestroyThemselves) {
    FirebaseTool* first = FirebaseTool::Instance();
    EXPECT_EQ(FirebaseTool::Instance(), first);
    auto* other = engine::GameObject::Create("Another");
    other->AddComponent<FirebaseTool>();
    // The duplicate gets a frame to remove itself; afterwards its object must no longer be found
    // by name.
    engine::FrameLoop::Step(1);
    EXPECT_EQ(FirebaseTool::Instance(), first);
    EXPECT_EQ(engine::GameObject::Find("Another"), nullptr);
    EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad);
}

TEST_F(Analytics, GameButtonsSendTheirEventByObjectName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"HomeReturn_Bt", "MainUI_show"},
        {"StartGame_Bt (1)", "MainUI_Start_Click"},
        {"SelectLv_Bt", "MainUI_GameSel_Click"},
        {"TiShi_Bt", "promote_Vclick"},
        {"GetAnswerTip_Bt", "video_promote_Vclick"},
        {"Settings_Bt", ""},
        {"HomeReturn_Bt StartGame_Bt", "MainUI_show"},  // the first rule wins
    };
    for (const auto& [name, event] : cases) {
        SCOPED_TRACE(name);
        // The world is not rebuilt between rows, so messages of the previous row are dropped
        // before counting.
        bridge.messages.clear();
        auto* go = engine::GameObject::Create(name);
        auto* button = go->AddComponent<engine::Button>();
        go->AddComponent<GameButton>();
        engine::FrameLoop::Step(1);  // Start wires the click
        button->onClick.Invoke();
        if (event.empty()) {
            EXPECT_TRUE(bridge.messages.empty());
        } else {
            // Stops the test on a wrong count, because the next check indexes the first message.
            ASSERT_EQ(bridge.messages.size(), 1u);
            EXPECT_EQ(bridge.messages[0], (svctest::Msg{static_cast<int32_t>(SendAndroid::UmCustomEvent), event}));
        }
    }
}
