#pragma once
// Shared set-up: a fresh world, default render settings, and the null or the GL backend.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSettings.h"

namespace rendertest {

class NullRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!engine::Graphics::IsInitialized()) engine::Graphics::Init({true, 160, 90, "test", false});
        engine::Graphics::SetHeadlessSize(160, 90);
        engine::FrameLoop::ResetWorld();
        engine::RenderSettings::Reset();
        engine::Random::InitState(1234);
    }
    void TearDown() override { engine::FrameLoop::ResetWorld(); }
};

// GL tests: skipped cleanly when no display or context can be had.
class GLRender : public NullRender {
protected:
    void SetUp() override {
        NullRender::SetUp();
        if (!engine::Graphics::HasGL() && !engine::Graphics::Init({false, 64, 64, "test", false}))
            GTEST_SKIP() << "no OpenGL ES 3 context on this machine";
    }
};

}  // namespace rendertest
