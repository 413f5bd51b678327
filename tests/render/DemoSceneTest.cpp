#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "app/DemoRender.h"
#include "engine/render/Screenshot.h"
#include "support/CountingAllocator.h"

using namespace engine;

namespace {
class DemoScene : public rendertest::NullRender {};
class DemoSceneGL : public rendertest::GLRender {};

TEST_F(DemoScene, StaysWithinThirtyDrawCallsWhileItRuns) {
    Graphics::SetHeadlessSize(540, 960);
    app::BuildRenderDemo();
    int most = 0, visible = 0;
    for (int i = 0; i < 240; ++i) {
        FrameLoop::RunFrame(1.f / 60.f);
        most = std::max(most, Graphics::LastFrameStats().drawCalls);
        visible = std::max(visible, Graphics::LastFrameStats().visibleRenderers);
    }
    EXPECT_LE(most, 30);
    EXPECT_GE(most, 8);        // sky, ground, two box batches, basin, torus, fountain, overlay
    EXPECT_GT(visible, 50);    // many of the 200 boxes are in view
    EXPECT_GT(Graphics::LastFrameStats().culledRenderers, 0);  // the far end of the row is past the far plane
}

TEST_F(DemoScene, RendersWithoutAllocatingOnceWarm) {
    app::BuildRenderDemo();
    FrameLoop::Step(180, 1.f / 60.f);  // fountain and sparks reach their steady counts
    long n = alloc_count::During([] { FrameLoop::Step(120, 1.f / 60.f); });
    EXPECT_EQ(n, 0);
}

TEST_F(DemoSceneGL, ShowsSkyAboveAndGroundBelow) {
    app::BuildRenderDemo();
    FrameLoop::Step(20, 1.f / 60.f);
    Graphics::RenderFrame();
    int w = 0, h = 0;
    auto px = Screenshot::ReadScreen(w, h);
    ASSERT_FALSE(px.empty());
    const uint8_t* top = &px[((size_t)2 * w + w / 2) * 4];
    const uint8_t* bottom = &px[((size_t)(h - 3) * w + w / 2) * 4];
    EXPECT_GT(top[2], top[0]);        // blue sky
    EXPECT_GT(bottom[1], bottom[0]);  // green ground
    EXPECT_GT(bottom[1], bottom[2]);
}
}  // namespace
