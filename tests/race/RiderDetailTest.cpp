// Riders' looks at their level of detail in a frame like the finish platform's: the rider near the
// camera as authored, the ones across the platform with their coarser parts.
#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "engine/anim/Animator.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LodGroup.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace racetest {
namespace {

class RiderDetail : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        if (!Graphics::IsInitialized()) Graphics::Init({true, 540, 960, "test", false});
        Graphics::SetHeadlessSize(540, 960);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        auto* c = cam->AddComponent<Camera>();
        c->farClipPlane = 300.f;
        cam->transform()->SetPosition({0.f, 1.f, -4.f});
        MakeStraightTrack(10, 20.f);
    }
    // Seventeen riders: one right in front of the camera, the others in rows behind it, 3 m apart.
    std::vector<RacerPresenter*> Field() {
        std::vector<RacerPresenter*> field{AddRacer(true, {0.f, 0.f, 2.f})};
        for (int i = 0; i < 16; ++i)
            field.push_back(AddRacer(false, {-6.f + 4.f * (float)(i % 4), 0.f, 12.f + 6.f * (float)(i / 4)}));
        return field;
    }
    static LodGroup* DetailOf(RacerPresenter* r) {
        return r->System()->gameObject()->GetComponentInChildren<LodGroup>(true);
    }
};

TEST_F(RiderDetail, TheNearRiderKeepsItsLooksAndTheFarOnesDrawCoarser) {
    std::vector<RacerPresenter*> field = Field();
    Graphics::RenderFrame();
    const RenderStats all = Graphics::LastFrameStats();
    ASSERT_NE(DetailOf(field[0]), nullptr);
    EXPECT_EQ(DetailOf(field[0])->level(), 0);
    int far = 0;
    for (size_t i = 1; i < field.size(); ++i) far += DetailOf(field[i])->level() > 0 ? 1 : 0;
    EXPECT_GE(far, 12);  // all but the front row at most
    EXPECT_GT(all.coarserRenderers, 0);

    // The same frame with every rider as authored draws far more triangles.
    for (RacerPresenter* r : field) DetailOf(r)->thresholds = {0.f, 0.f};
    for (RacerPresenter* r : field) DetailOf(r)->Update(1.f);
    Graphics::RenderFrame();
    const RenderStats authored = Graphics::LastFrameStats();
    EXPECT_EQ(authored.coarserRenderers, 0);
    EXPECT_EQ(authored.visibleRenderers, all.visibleRenderers);
    EXPECT_LT(all.triangles * 3, authored.triangles * 2);  // at least a third fewer
    EXPECT_LE(all.drawCalls, authored.drawCalls + 6);
}

// The bots drawn coarse are posed every second frame, half of them on each; the player's rider
// and the bots at full detail every frame.
TEST_F(RiderDetail, TheCoarseBotsArePosedEverySecondFrameInTurns) {
    std::vector<RacerPresenter*> field = Field();
    Graphics::RenderFrame();
    std::vector<int> stale(field.size(), 0);
    std::vector<int> perFrame;
    const int frames = 8;
    for (int f = 0; f < frames; ++f) {
        FrameLoop::Step(1, 1.f / 60.f);
        int n = 0;
        for (size_t i = 0; i < field.size(); ++i) {
            auto* animator = field[i]->System()->gameObject()->GetComponentInChildren<Animator>();
            ASSERT_NE(animator, nullptr);
            stale[i] += animator->PoseStale();
            n += animator->PoseStale();
        }
        perFrame.push_back(n);
        Graphics::RenderFrame();
    }
    int coarse = 0;
    for (size_t i = 0; i < field.size(); ++i) {
        const bool far = DetailOf(field[i])->level() > 0;
        coarse += far;
        EXPECT_EQ(stale[i], far ? frames / 2 : 0) << "rider " << i;
    }
    EXPECT_EQ(stale[0], 0) << "the player's rider";
    ASSERT_GE(coarse, 12);
    // Turns: neither all nor none of the coarse ones skip the same frame.
    for (int n : perFrame) {
        EXPECT_GT(n, coarse / 4);
        EXPECT_LT(n, coarse * 3 / 4);
    }
}

TEST_F(RiderDetail, EveryPartOfARiderFollowsItsOwnGroupAndGlowPartsKeepTheirMesh) {
    RacerPresenter* r = AddRacer(false, {0.f, 0.f, 60.f});
    LodGroup* group = DetailOf(r);
    ASSERT_NE(group, nullptr);
    std::vector<MeshRenderer*> parts;
    r->System()->gameObject()->GetComponentsInChildren<MeshRenderer>(parts, true);
    ASSERT_GT(parts.size(), 10u);
    int grouped = 0;
    for (MeshRenderer* p : parts) {
        if (p->sharedMaterial->shader == ShaderKind::Unlit) { EXPECT_EQ(p->lodGroup, nullptr) << p->gameObject()->name; }
        else if (p->sharedMesh->name.rfind("Look.", 0) == 0) { EXPECT_EQ(p->lodGroup, group) << p->gameObject()->name; }
        grouped += p->lodGroup == group ? 1 : 0;
    }
    EXPECT_GT(grouped, 10);
}

}  // namespace
}  // namespace racetest
