/*
 * Gives each UI test a freshly reset world, input and event system on a 1080 x 1920 screen, and
 * resets them again afterwards.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace uitest {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::ResetWorld();
        engine::Input::Init();
        engine::Input::Reset();
        engine::EventSystem::Init();
        engine::EventSystem::Reset();
        Screen(1080, 1920);
    }
    void TearDown() override {
        engine::FrameLoop::ResetWorld();
        engine::Input::Reset();
        engine::EventSystem::Reset();
    }
    // Canvas and input must get the same size, or finger positions would not match the layout.
    static void Screen(int w, int h) {
        engine::Canvas::SetScreenSize(w, h);
        engine::Input::SetScreenSize(w, h);
    }
    static void Frame() { engine::FrameLoop::RunFrame(1.f / 60.f); }
};

}  // namespace uitest
