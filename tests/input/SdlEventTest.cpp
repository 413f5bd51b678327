/*
 * Builds SDL mouse and touch events by hand, passes them to Input::HandleSdlEvent and checks the
 * fingers reported in the following frame. The subscription copies each reported finger into seen,
 * so its flags and position remain as they were in that frame. Mouse positions arrive in window
 * points and touch positions as fractions of the screen, both measured from the top left, while
 * the expected results are pixels from the bottom left.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"

using namespace engine;

namespace {

class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Input::Init();
        Input::Reset();
        Input::SetScreenSize(540, 960);
        Input::SetPointScale(1.f);
        Input::SetScreenDpi(0.f);
        sub = Input::OnFingerUpdate().Subscribe([this](const Finger& f) { seen.push_back(f); });
    }
    void TearDown() override {
        sub->Dispose();
        Input::Reset();
    }
    // Motion and button events use different members of the SDL_Event union, so the type decides
    // which one is filled.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
        }
        Input::HandleSdlEvent(&e);
    }
    // nx and ny are fractions from 0 to 1, not pixels.
    static void Touch(Uint32 type, SDL_FingerID id, float nx, float ny) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = nx;
        e.tfinger.y = ny;
        Input::HandleSdlEvent(&e);
    }
    std::vector<Finger> seen;
    rx::Disposable sub;
};

TEST_F(SdlEvents, LeftMouseButtonIsOneFingerWithYUp) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    FrameLoop::RunFrame(1.f / 60.f);
    Mouse(SDL_MOUSEMOTION, 130, 40);  // right and up on screen
    FrameLoop::RunFrame(1.f / 60.f);
    Mouse(SDL_MOUSEBUTTONUP, 130, 40);
    FrameLoop::RunFrame(1.f / 60.f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Index, Input::MouseFingerId);
    EXPECT_TRUE(seen[0].Down);
    EXPECT_EQ(seen[0].ScreenPosition, Vector2(100, 900));
    // y rises from 960 - 60 = 900 to 960 - 40 = 920, so the delta is (30, 20).
    EXPECT_EQ(seen[1].ScaledDelta, Vector2(30, 20));
    EXPECT_TRUE(seen[2].Up);
}

TEST_F(SdlEvents, MouseEventsSynthesisedFromTouchAreIgnored) {
    // Only the touch below may produce a finger; this event is marked by SDL as coming from a
    // touch.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 60, SDL_TOUCH_MOUSEID);
    Touch(SDL_FINGERDOWN, 777, 0.5f, 0.25f);
    FrameLoop::RunFrame(1.f / 60.f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Index, 0);  // SDL's large finger ids become small ones
    // 0.5 * 540 = 270 and (1 - 0.25) * 960 = 720.
    EXPECT_EQ(seen[0].ScreenPosition, Vector2(270, 720));
}

TEST_F(SdlEvents, TouchFingersKeepTheirIdsAndReuseFreedOnes) {
    Touch(SDL_FINGERDOWN, 1001, 0.1f, 0.1f);
    Touch(SDL_FINGERDOWN, 1002, 0.9f, 0.9f);
    FrameLoop::RunFrame(1.f / 60.f);
    Touch(SDL_FINGERMOTION, 1002, 0.9f, 0.8f);
    Touch(SDL_FINGERUP, 1001, 0.1f, 0.1f);
    FrameLoop::RunFrame(1.f / 60.f);
    // Drops the press, move and release entries, leaving the frame of the new finger to be
    // checked.
    seen.clear();
    Touch(SDL_FINGERDOWN, 1003, 0.5f, 0.5f);  // takes the freed id 0
    FrameLoop::RunFrame(1.f / 60.f);
    // The older finger 1 is reported before the newcomer, so the order does not follow the ids.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Index, 1);
    EXPECT_FALSE(seen[0].Down);
    EXPECT_EQ(seen[1].Index, 0);
    EXPECT_TRUE(seen[1].Down);
}

TEST_F(SdlEvents, HighDensityWindowsScaleMousePoints) {
    Input::SetScreenSize(1080, 1920);
    Input::SetPointScale(2.f);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    FrameLoop::RunFrame(1.f / 60.f);
    ASSERT_EQ(seen.size(), 1u);
    // The scale applies before the flip: (100, 60) becomes (200, 120), then y is 1920 - 120 =
    // 1800.
    EXPECT_EQ(seen[0].ScreenPosition, Vector2(200, 1920 - 120));
}

}  // namespace
