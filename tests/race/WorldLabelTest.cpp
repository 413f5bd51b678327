#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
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
        if (r.depth < WorldLabel::CapDistance) { EXPECT_LT(l->transform()->localScale().x, 1.f); }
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

namespace {
std::vector<uint8_t> WorldLabelPixels(const WorldLabel& l) {
    const auto& px = l.LabelTexture().Pixels();
    return std::vector<uint8_t>(px.data(), px.data() + (size_t)WorldLabel::TextureWidth * WorldLabel::TextureHeight * 4);
}
WorldLabel* MakeWorldLabel() {
    GameObject* anchor = GameObject::Create("Label");
    return GameObject::Create("Nickname", anchor->transform())->AddComponent<WorldLabel>();
}
}  // namespace

// A label draws its texture only when the text it shows changes; a hidden one waits until it shows,
// and then looks exactly like one drawn straight away.
TEST(WorldLabels, RedrawsOnlyWhenTheShownTextChanges) {
    FrameLoop::ResetWorld();
    Graphics::Init({true, 540, 960, "labels", false});
    WorldLabel* label = MakeWorldLabel();
    label->SetText("Rina", "2nd");
    ASSERT_EQ(label->RedrawCount(), 1);
    const std::vector<uint8_t> second = WorldLabelPixels(*label);
    label->SetText("Rina", "2nd");
    EXPECT_EQ(label->RedrawCount(), 1);
    label->SetText("Rina", "3rd");
    EXPECT_EQ(label->RedrawCount(), 2);
    EXPECT_NE(WorldLabelPixels(*label), second);
    label->SetText("Rina", "2nd");
    EXPECT_EQ(label->RedrawCount(), 3);
    EXPECT_EQ(WorldLabelPixels(*label), second);

    label->SetAlpha(0.f);
    label->SetText("Rina", "5th");
    label->SetText("Rina", "4th");
    EXPECT_EQ(label->RedrawCount(), 3);
    label->SetAlpha(1.f);
    EXPECT_EQ(label->RedrawCount(), 4);
    WorldLabel* direct = MakeWorldLabel();
    direct->SetText("Rina", "4th");
    EXPECT_EQ(WorldLabelPixels(*label), WorldLabelPixels(*direct));
    FrameLoop::ResetWorld();
}

// What a label's texture holds, for short, long (past the texture's edge) and Chinese names: the
// backdrop's colour in its middle, white where the glyphs are, and a dark outline around them that
// reaches three pixels out and no further.
TEST(WorldLabels, TextIsWhiteWithADarkOutlineOnTheBackdrop) {
    FrameLoop::ResetWorld();
    Graphics::Init({true, 540, 960, "labels", false});
    constexpr int W = WorldLabel::TextureWidth, H = WorldLabel::TextureHeight;
    const char* names[][2] = {{"Rina", "2nd"}, {"Maximilian-Longname-XYZ", "17th"}, {"小明", "1st"}, {"W", ""}};
    for (auto& n : names) {
        WorldLabel* label = MakeWorldLabel();
        label->SetText(n[0], n[1]);
        const std::vector<uint8_t> px = WorldLabelPixels(*label);
        auto at = [&](int x, int y) { return &px[((size_t)y * W + x) * 4]; };
        int white = 0, outline = 0, backdrop = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = at(x, y);
                if (p[0] == 255 && p[3] == 255) ++white;
                if (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] > 100) {
                    ++outline;
                    // An outline pixel has a lit glyph pixel within three pixels.
                    bool near = false;
                    for (int oy = -3; oy <= 3 && !near; ++oy)
                        for (int ox = -3; ox <= 3 && !near; ++ox) {
                            const int qx = x + ox, qy = y + oy;
                            if (ox * ox + oy * oy > 10 || qx < 0 || qy < 0 || qx >= W || qy >= H) continue;
                            near = at(qx, qy)[0] > 0;
                        }
                    EXPECT_TRUE(near) << n[0] << " " << x << "," << y;
                }
                if (p[0] == 13 && p[1] == 20 && p[2] == 51 && p[3] == 100) ++backdrop;
            }
        EXPECT_GT(white, 20) << n[0];
        EXPECT_GT(outline, white / 2) << n[0];
        EXPECT_GT(backdrop, 200) << n[0];
        // Every fully lit pixel has its outline round it where it meets the backdrop: no backdrop
        // pixel touches a white one.
        for (int y = 1; y + 1 < H; ++y)
            for (int x = 1; x + 1 < W; ++x) {
                if (at(x, y)[0] != 255 || at(x, y)[3] != 255) continue;
                for (int oy = -1; oy <= 1; ++oy)
                    for (int ox = -1; ox <= 1; ++ox) {
                        const uint8_t* q = at(x + ox, y + oy);
                        EXPECT_FALSE(q[0] == 13 && q[1] == 20 && q[2] == 51) << n[0] << " " << x << "," << y;
                    }
            }
    }
    FrameLoop::ResetWorld();
}

}  // namespace racetest
