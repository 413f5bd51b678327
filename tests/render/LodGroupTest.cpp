#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

TEST(LodGroupLevels, FollowTheSizeOnScreenWithABandAroundEachThreshold) {
    // Thresholds 0.1 and 0.04 with a 20% band: coarser below 0.08 / 0.032, finer above 0.12 / 0.048.
    struct Step {
        float fraction;
        int level;
    } steps[] = {
        {0.5f, 0},     // near
        {0.09f, 0},    // under the threshold but inside the band: stays
        {0.079f, 1},   // out of the band
        {0.11f, 1},    // back over the threshold, inside the band: stays
        {0.121f, 0},   // out of the band
        {0.01f, 2},    // straight from fine to the coarsest
        {0.045f, 2},   // over the second threshold, inside its band
        {0.05f, 1},    // out of it, but not past the first band
        {0.2f, 0},
        {0.0799f, 1},
        {0.0801f, 1},  // hovering at the lower edge: no flicker back
        {0.0799f, 1},
    };
    LodGroup g;
    for (const Step& s : steps) EXPECT_EQ(g.Update(s.fraction), s.level) << s.fraction;
}

TEST(LodGroupLevels, AMeshAtADetailFallsBackToTheCoarsestItHas) {
    auto fine = Primitives::Sphere(0.5f, 20, 14);
    auto mid = Primitives::Sphere(0.5f, 12, 8);
    fine->SetCoarser(mid);
    EXPECT_EQ(fine->AtDetail(0), fine.get());
    EXPECT_EQ(fine->AtDetail(1), mid.get());
    EXPECT_EQ(fine->AtDetail(2), mid.get());
    EXPECT_EQ(fine->Clone()->coarser(), nullptr);
}

class LodRender : public rendertest::NullRender {
protected:
    Camera* cam = nullptr;
    std::shared_ptr<Mesh> fine = Primitives::Sphere(0.5f, 20, 14), mid = Primitives::Sphere(0.5f, 12, 8),
                          coarse = Primitives::Sphere(0.5f, 8, 6);
    std::shared_ptr<Material> mat = std::make_shared<Material>();
    void SetUp() override {
        NullRender::SetUp();
        mid->SetCoarser(coarse);
        fine->SetCoarser(mid);
        cam = GameObject::Create("cam")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->farClipPlane = 300.f;
    }
    // A two-part figure with its group at `z` straight ahead of the camera.
    LodGroup* Figure(float z, bool grouped = true) {
        GameObject* root = GameObject::Create("figure");
        root->transform()->SetPosition({0.f, 0.f, z});
        LodGroup* g = grouped ? root->AddComponent<LodGroup>() : nullptr;
        if (g) g->size = 1.8f;
        for (float y : {0.f, 1.f}) {
            GameObject* part = GameObject::Create("part", root->transform());
            part->transform()->SetLocalPosition({0.f, y, 0.f});
            part->AddComponent<MeshRenderer>(fine, mat)->lodGroup = g;
        }
        return g;
    }
};

TEST_F(LodRender, FarFiguresDrawTheirCoarserMeshesAndNearOnesTheirOwn) {
    // 1.8 m at 60 degrees: 0.1 of the screen's height at 15.6 m, 0.04 at 39 m.
    struct Case {
        float z;
        int level;
        int trianglesPerPart;
    } cases[] = {
        {5.f, 0, fine->triangleCount()},
        {25.f, 1, mid->triangleCount()},
        {120.f, 2, coarse->triangleCount()},
    };
    for (const Case& c : cases) {
        FrameLoop::ResetWorld();
        SetUp();
        LodGroup* g = Figure(c.z);
        Graphics::RenderFrame();
        const RenderStats& st = Graphics::LastFrameStats();
        EXPECT_EQ(g->level(), c.level) << c.z;
        EXPECT_EQ(st.visibleRenderers, 2);
        EXPECT_EQ(st.coarserRenderers, c.level > 0 ? 2 : 0) << c.z;
        EXPECT_EQ(st.triangles, 2 * c.trianglesPerPart) << c.z;
    }
}

TEST_F(LodRender, AFigureWithoutAGroupKeepsItsMeshAtAnyDistance) {
    Figure(120.f, false);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().coarserRenderers, 0);
    EXPECT_EQ(Graphics::LastFrameStats().triangles, 2 * fine->triangleCount());
}

TEST_F(LodRender, AFigureCrossingAThresholdSwitchesOnceEachWay) {
    LodGroup* g = Figure(10.f);
    int switches = 0, last = 0;
    // Out to 60 m and back, jittering half a metre each frame around its path.
    for (int i = 0; i <= 400; ++i) {
        float path = i <= 200 ? 10.f + 50.f * (float)i / 200.f : 60.f - 50.f * (float)(i - 200) / 200.f;
        float jitter = (i % 2 == 0) ? 0.5f : -0.5f;
        g->transform()->SetPosition({0.f, 0.f, path + jitter});
        Graphics::RenderFrame();
        if (g->level() != last) ++switches;
        last = g->level();
    }
    EXPECT_EQ(last, 0);
    EXPECT_EQ(switches, 4);  // 0 → 1 → 2 on the way out, 2 → 1 → 0 on the way back
}

}  // namespace
