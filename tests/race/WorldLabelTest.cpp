#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "game/race/WorldLabel.h"

namespace racetest {
using namespace engine;
using namespace skylane;

// Nearest first: a label overlapping a nearer shown one is hidden; one that only overlaps hidden
// labels stays shown.
TEST(WorldLabels, OverlapsResolveNearestFirst) {
    struct Case {
        std::vector<LabelRect> rects;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {{{0.5f, 0.5f, 0.2f, 0.1f, 20.f}, {0.55f, 0.52f, 0.2f, 0.1f, 10.f}}, {false, true}},
        {{{0.2f, 0.5f, 0.2f, 0.1f, 20.f}, {0.8f, 0.5f, 0.2f, 0.1f, 10.f}}, {true, true}},
        {{{0.5f, 0.2f, 0.2f, 0.1f, 20.f}, {0.5f, 0.8f, 0.2f, 0.1f, 10.f}}, {true, true}},
        // A chain: B behind A, C behind B but clear of A: C shows.
        {{{0.40f, 0.5f, 0.2f, 0.1f, 5.f}, {0.52f, 0.5f, 0.2f, 0.1f, 10.f}, {0.64f, 0.5f, 0.2f, 0.1f, 15.f}},
         {true, false, true}},
        // Input order does not matter, only depth.
        {{{0.64f, 0.5f, 0.2f, 0.1f, 15.f}, {0.40f, 0.5f, 0.2f, 0.1f, 5.f}, {0.52f, 0.5f, 0.2f, 0.1f, 10.f}},
         {true, true, false}},
    };
    for (const Case& c : cases) {
        std::vector<LabelRect> rects = c.rects;
        WorldLabel::ResolveOverlaps(rects);
        for (size_t i = 0; i < rects.size(); ++i) EXPECT_EQ(rects[i].shown, c.shown[i]) << i;
    }
}

// Sixteen labels crowded in front of the camera, some close, some off to the side: every one ends
// inside the screen, close ones are capped in size, and the ones left fully visible never overlap.
TEST(WorldLabels, CrowdedFieldStaysInsideTheScreenAndReadable) {
    FrameLoop::ResetWorld();
    Graphics::Init({true, 540, 960, "labels", false});
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 60.f;
    Random::InitState(5);
    std::vector<WorldLabel*> labels;
    for (int i = 0; i < 16; ++i) {
        GameObject* anchor = GameObject::Create("Label");
        const float x = (i % 4 - 1.5f) * 3.f + (i == 15 ? 60.f : 0.f);  // the last one far off to the right
        const float z = i == 0 ? 3.f : 8.f + 6.f * (float)(i / 4) + Random::Range(0.f, 2.f);
        anchor->transform()->SetPosition({x, (float)(i % 3) - 1.f, z});
        GameObject* text = GameObject::Create("Nickname", anchor->transform());
        auto* label = text->AddComponent<WorldLabel>();
        label->SetText("Rider" + std::to_string(i), std::to_string(i + 1) + "th");
        labels.push_back(label);
    }
    for (int f = 0; f < 30; ++f) WorldLabel::LayoutAll(1.f / 30.f);

    int shown = 0;
    const WorldLabel* nearest = labels[0];
    for (WorldLabel* l : labels) {
        const LabelRect& r = l->ScreenRect();
        EXPECT_GE(r.x, 0.f);
        EXPECT_LE(r.x, 1.f);
        EXPECT_GE(r.y, 0.f);
        EXPECT_LE(r.y, 1.f);
        // The whole label fits on the screen (within the margin).
        EXPECT_LE(r.w, 1.f);
        if (r.w < 0.9f) {
            EXPECT_GE(r.x - r.w * 0.375f, WorldLabel::EdgeMargin - 1e-4f);
            EXPECT_LE(r.x + r.w * 0.375f, 1.f - WorldLabel::EdgeMargin + 1e-4f);
        }
        if (r.depth < WorldLabel::CapDistance) EXPECT_LT(l->transform()->localScale().x, 1.f);
        shown += r.shown;
        if (r.shown) EXPECT_FLOAT_EQ(l->OverlapFade(), 1.f);
        else EXPECT_NEAR(l->OverlapFade(), WorldLabel::OverlapAlpha, 1e-4f);
    }
    EXPECT_TRUE(nearest->ScreenRect().shown);
    EXPECT_GE(shown, 4);
    EXPECT_LT(shown, 16);  // the crowd did overlap
    // A capped label is as large on the screen as one at the cap distance: close ones do not balloon.
    const LabelRect& close = nearest->ScreenRect();
    const float atCap = labels[0]->worldWidth / (2.f * WorldLabel::CapDistance * 0.57735f * cam->aspect());
    EXPECT_NEAR(close.w, atCap, 1e-3f);
    // The one far to the right was pulled to the screen's edge.
    EXPECT_GT(labels[15]->ScreenRect().x, 0.8f);
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const LabelRect &a = labels[i]->ScreenRect(), &b = labels[j]->ScreenRect();
            if (!a.shown || !b.shown) continue;
            const bool overlap = std::abs(a.x - b.x) * 2.f < (a.w + b.w) * 0.75f &&
                                 std::abs(a.y - b.y) * 2.f < (a.h + b.h) * 0.75f;
            EXPECT_FALSE(overlap) << i << " " << j;
        }
    FrameLoop::ResetWorld();
}

}  // namespace racetest
