/*
 * Checks the stored switches and counters of AppTool and the life of the toast manager. The
 * settings tests write through AppTool and read the raw keys back, and also the other way round,
 * so the key names and stored numbers are fixed here too. The toast tests count frames of 1/60 s,
 * because showing and hiding happen while frames are stepped and not inside Show.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AppTool.h"
#include "game/services/HidePanel.h"
#include "game/services/ToastMgr.h"

namespace bootservicestest {

using namespace engine;
using namespace skylane;

class BootServices : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
        SettingsStore::Instance().DeleteAll();
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(false);
        SettingsStore::Instance().DeleteAll();
    }
    static void Frames(int n, float dt = 1.f / 60.f) { FrameLoop::Step(n, dt); }
};

TEST_F(BootServices, SwitchesAndCountersLiveInTheSettingsStore) {
    auto& store = SettingsStore::Instance();
    // SetUp emptied the store, so this also shows that a missing key counts as switched on.
    EXPECT_TRUE(AppTool::IsOpenSound());
    EXPECT_TRUE(AppTool::IsOpenVertial());
    AppTool::SetSound(false);
    AppTool::SetVertial(false);
    EXPECT_EQ(store.GetInt("sound", -1), 0);
    EXPECT_EQ(store.GetInt("vertial", -1), 0);
    EXPECT_FALSE(AppTool::IsOpenSound());
    EXPECT_FALSE(AppTool::IsOpenVertial());
    AppTool::SetSound(true);
    EXPECT_EQ(store.GetInt("sound", -1), 100);
    store.SetInt("sound", 50);  // anything but 100 is off
    EXPECT_FALSE(AppTool::IsOpenSound());

    // The first three calls return false and raise the counter to 3; from then on the result is
    // true and the counter stays, so five calls still leave 3.
    const bool tries[] = {false, false, false, true, true};
    for (bool expected : tries) EXPECT_EQ(AppTool::SetTryBuffSelected(), expected);
    EXPECT_EQ(store.GetInt("SetTryBuffSelected"), 3);
    EXPECT_FALSE(AppTool::SetSignSelected());
    EXPECT_TRUE(AppTool::SetSignSelected());
    // With no lvlCount stored the level is 1.
    EXPECT_EQ(AppTool::GetCurrentLv(), 1);
    store.SetInt("lvlCount", 7);
    EXPECT_EQ(AppTool::GetCurrentLv(), 7);
}

TEST_F(BootServices, AToastAskedTwiceInAFrameShowsTheSecondAndHidesLater) {
    GameObject* go = nullptr;
    {
        BuildScope scope;
        go = CreateUiObject("Toast", nullptr)->gameObject();
        auto* mgr = go->AddComponent<ToastMgr>();
        mgr->panel = CreateUiObject("Panel", go->transform())->gameObject();
        mgr->panel->AddComponent<HidePanel>()->showSeconds = 1.f;
        mgr->toastText = mgr->panel->AddComponent<Text>();
        mgr->panel->SetActive(false);
    }
    ToastMgr* toast = ToastMgr::Instance();
    EXPECT_EQ(toast, go->GetComponent<ToastMgr>());
    toast->Show("first");
    toast->Show("second");
    EXPECT_FALSE(toast->panel->activeSelf());  // shown at the dispatcher's next step
    Frames(1);
    EXPECT_TRUE(toast->panel->activeSelf());
    EXPECT_EQ(toast->toastText->text, "second");
    Frames(30);
    // The panel stays up for 1 s, or 60 frames. Thirty have passed, so the 40 that follow would
    // outlast the first wait, and the panel is still up only because this call began a new one.
    // Another 30 frames make 70 since this call, and it hides.
    toast->Show("again");  // restarts the wait
    Frames(40);
    EXPECT_TRUE(toast->panel->activeSelf());
    EXPECT_EQ(toast->toastText->text, "again");
    Frames(30);
    EXPECT_FALSE(toast->panel->activeSelf());
}

TEST_F(BootServices, AMissingToastManagerIsMadeOnDemandAndDuplicatesGo) {
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel l, const std::string& s) {
        if (l == LogLevel::Error) errors.push_back(s);
    });
    ToastMgr* made = ToastMgr::Instance();
    // The sink writes to a local vector, so it is removed as soon as the call of interest is over.
    Log::RemoveSink(sink);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "ToastMgr");
    EXPECT_EQ(errors, std::vector<std::string>{"ToastMgris nothing"});
    made->Show("no panel");  // nothing to show it on: no crash
    Frames(1);
    EXPECT_EQ(ToastMgr::Instance(), made);
    GameObject* dup = nullptr;
    {
        BuildScope scope;
        dup = GameObject::Create("Second");
        dup->AddComponent<ToastMgr>();
    }
    Frames(1);
    // The object itself is still there to be asked; only the surplus component has removed itself.
    EXPECT_EQ(dup->GetComponent<ToastMgr>(), nullptr);
    EXPECT_EQ(ToastMgr::Instance(), made);
}

}  // namespace bootservicestest
