#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "game/race/JetControl.h"
#include "game/race/KeyFinger.h"
#include "game/race/PlayerInput.h"

namespace racetest {
using namespace engine;
using namespace skylane;

class KeyFingers : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Input::Init();
        Input::Reset();
        Input::SetScreenSize(540, 960);
        Input::SetScreenDpi(400.f);  // a dense screen: the finger's pixels are scaled by 0.5
        GameObject* go = GameObject::Create("Player");
        jet = go->AddComponent<JetControl>();
        go->AddComponent<PlayerInput>();
        keys = GameObject::Create("Keys")->AddComponent<KeyFinger>();
        Frame();
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Input::Reset();
        Input::SetScreenDpi(0.f);
    }
    static void Frame() { FrameLoop::RunFrame(1.f / 60.f); }
    static void Hold(std::initializer_list<Key> down) {
        for (int k = 0; k < (int)Key::Count; ++k) Input::SimulateKey((Key)k, false);
        for (Key k : down) Input::SimulateKey(k, true);
    }
    JetControl* jet = nullptr;
    KeyFinger* keys = nullptr;
};

// Keys become one finger: Space opens the throttle, the arrows and WASD steer with a command of
// one per held key (the scaled drag over the input's normal offset), releasing lifts the finger.
TEST_F(KeyFingers, KeysDriveTheVirtualFinger) {
    struct Case {
        std::initializer_list<Key> keys;
        Vector2 command;
    };
    const Case cases[] = {
        {{Key::Space}, {0.f, 0.f}},          {{Key::Space, Key::Right}, {1.f, 0.f}},
        {{Key::Space, Key::A}, {-1.f, 0.f}}, {{Key::Space, Key::W}, {0.f, 1.f}},
        {{Key::Down}, {0.f, -1.f}},          {{Key::D, Key::Up}, {1.f, 1.f}},
        {{Key::Space, Key::Left, Key::Right}, {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        Hold(c.keys);
        for (int i = 0; i < 4; ++i) Frame();  // key -> finger down -> moves
        EXPECT_TRUE(jet->IsAccelerated());
        EXPECT_TRUE(keys->IsDown());
        EXPECT_NEAR(jet->GetDirection().x, c.command.x, 1e-4f);
        EXPECT_NEAR(jet->GetDirection().y, c.command.y, 1e-4f);
        Hold({});
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_FALSE(jet->IsAccelerated());
        EXPECT_FALSE(keys->IsDown());
        EXPECT_EQ(Input::GetFinger(KeyFinger::FingerId), nullptr);
    }
}

// A controller's stick steers in proportion and its A button (mapped to Space) holds the throttle.
TEST_F(KeyFingers, ControllerStickSteersInProportion) {
    Hold({Key::Space});
    Input::SimulateAxis(Axis::LeftX, 0.5f);
    Input::SimulateAxis(Axis::LeftY, -0.25f);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(jet->IsAccelerated());
    EXPECT_NEAR(jet->GetDirection().x, 0.5f, 1e-4f);
    EXPECT_NEAR(jet->GetDirection().y, -0.25f, 1e-4f);
    Input::SimulateAxis(Axis::LeftX, 0.f);
    Input::SimulateAxis(Axis::LeftY, 0.f);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(jet->GetDirection(), Vector3(0.f));
    EXPECT_TRUE(jet->IsAccelerated());  // still held
}

// A real mouse finger is left alone: the keyboard's finger has an id of its own.
TEST_F(KeyFingers, MouseFingerIsUntouched) {
    Input::SimulateFingerDown(Input::MouseFingerId, {100.f, 100.f});
    Frame();
    Hold({Key::Right});
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_NE(Input::GetFinger(Input::MouseFingerId), nullptr);
    EXPECT_EQ(Input::GetFinger(Input::MouseFingerId)->ScreenPosition, Vector2(100.f, 100.f));
    ASSERT_NE(Input::GetFinger(KeyFinger::FingerId), nullptr);
}

}  // namespace racetest
