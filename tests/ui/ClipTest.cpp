#include <gtest/gtest.h>

#include <cmath>

#include "UiTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class Clip : public uitest::UiFixture {
protected:
    // A 400 x 200 mask centred on the 1080 x 1920 screen with a 600 x 100 bar across it.
    void SetUp() override {
        UiFixture::SetUp();
        canvas = Canvas::Create();
        maskRt = CreateUiObject("Mask", canvas->transform());
        maskRt->Place({0.5f, 0.5f}, {0.f, 0.f}, {400.f, 200.f});
        mask = maskRt->gameObject()->AddComponent<RectMask>();
        barRt = CreateUiObject("Bar", maskRt->transform());
        barRt->Place({0.5f, 0.5f}, {0.f, 0.f}, {600.f, 100.f});
        bar = barRt->gameObject()->AddComponent<Image>();
    }
    // Covered area in screen pixels and the bounding box of every vertex.
    struct Extent {
        double area = 0.0;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    };
    Extent Measure() const {
        Extent e;
        const auto& v = canvas->drawList().vertices;
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            e.area += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) * 0.5;
        }
        for (const ScreenVertex& p : v) {
            e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
            e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
        }
        return e;
    }
    Canvas* canvas = nullptr;
    RectTransform *maskRt = nullptr, *barRt = nullptr;
    RectMask* mask = nullptr;
    Image* bar = nullptr;
};

TEST_F(Clip, ChildrenAreCutToTheMaskRectangle) {
    // Without the mask the bar reaches 300 px each side of the centre (plus its feather).
    mask->SetEnabled(false);
    canvas->Rebuild();
    Extent open = Measure();
    EXPECT_LT(open.minX, 241.f);
    EXPECT_GT(open.maxX, 839.f);

    mask->SetEnabled(true);
    canvas->Rebuild();
    Extent cut = Measure();
    EXPECT_NEAR(cut.minX, 340.f, 0.01f);
    EXPECT_NEAR(cut.maxX, 740.f, 0.01f);
    // Inside the mask only the bar's middle 400 px are left; its feather above and below stays.
    EXPECT_NEAR(cut.area, 400.0 * 100.0, 400.0 * 2.0);
    EXPECT_LT(cut.area, open.area * 0.7);
}

TEST_F(Clip, RoundedCornersAreCutAndNestedMasksIntersect) {
    // A bar over the whole mask: with round ends of radius 100 nothing reaches the square corners.
    barRt->sizeDelta = {800.f, 400.f};
    mask->cornerRadius = 100.f;
    canvas->Rebuild();
    const Vector2 centres[2] = {{440.f, 960.f}, {640.f, 960.f}};
    for (const ScreenVertex& v : canvas->drawList().vertices) {
        Vector2 p{v.x, v.y};
        if (p.x < 440.f) {
            EXPECT_LE(glm::distance(p, centres[0]), 100.5f);
        }
        if (p.x > 640.f) {
            EXPECT_LE(glm::distance(p, centres[1]), 100.5f);
        }
    }
    EXPECT_NEAR(Measure().area, 200.0 * 200.0 + 3.14159 * 100.0 * 100.0, 600.0);

    // A second mask inside, shifted right: only the overlap of the two is drawn.
    mask->cornerRadius = 0.f;
    auto* inner = CreateUiObject("Inner", maskRt->transform());
    inner->Place({0.5f, 0.5f}, {200.f, 0.f}, {400.f, 400.f});
    inner->gameObject()->AddComponent<RectMask>();
    barRt->transform()->SetParent(inner->transform(), false);
    barRt->anchoredPosition = {-200.f, 0.f};
    canvas->Rebuild();
    Extent e = Measure();
    EXPECT_NEAR(e.minX, 540.f, 0.01f);
    EXPECT_NEAR(e.maxX, 740.f, 0.01f);
    EXPECT_NEAR(e.minY, 860.f, 0.01f);
    EXPECT_NEAR(e.maxY, 1060.f, 0.01f);
}

TEST_F(Clip, BatchesKeepTheirTexturesAndWhatFollowsTheMaskIsUntouched) {
    uint8_t px[4] = {255, 0, 0, 255};
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = Texture::Create(1, 1, TextureFormat::RGBA8, px);
    auto* pic = CreateUiObject("Picture", maskRt->transform());
    pic->Place({0.5f, 0.5f}, {0.f, 0.f}, {600.f, 60.f});
    pic->gameObject()->AddComponent<Image>()->sprite = sprite;
    auto* after = CreateUiObject("After", canvas->transform());
    after->Place({0.5f, 0.5f}, {0.f, 0.f}, {600.f, 60.f});
    after->gameObject()->AddComponent<Image>()->shape = ImageShape::Rect;
    canvas->Rebuild();
    const UiDrawList& d = canvas->drawList();
    ASSERT_EQ(d.batches.size(), 3u);
    EXPECT_EQ(d.batches[1].texture, sprite->texture.get());
    EXPECT_NE(d.batches[0].texture, sprite->texture.get());
    size_t total = 0;
    for (const UiBatch& b : d.batches) {
        EXPECT_EQ(b.first, total);
        EXPECT_EQ(b.count % 3, 0u);
        total += b.count;
    }
    EXPECT_EQ(total, d.vertices.size());
    // The picture is cut to 400 px; the element after the mask keeps its 600.
    float picMin = 1e9f, afterMin = 1e9f;
    for (size_t i = d.batches[1].first; i < d.batches[1].first + d.batches[1].count; ++i) picMin = std::min(picMin, d.vertices[i].x);
    for (size_t i = d.batches[2].first; i < d.batches[2].first + d.batches[2].count; ++i) afterMin = std::min(afterMin, d.vertices[i].x);
    EXPECT_NEAR(picMin, 340.f, 0.01f);
    EXPECT_LT(afterMin, 241.f);
}

TEST_F(Clip, FingersOutsideTheMaskMissItsChildren) {
    auto* button = barRt->gameObject()->AddComponent<Button>();
    canvas->Rebuild();
    // Inside the bar and the mask; inside the bar only (screen points, bottom-left origin).
    Canvas::Hit in = canvas->Raycast({540.f, 960.f});
    Canvas::Hit out = canvas->Raycast({280.f, 960.f});
    EXPECT_EQ(in.selectable, button);
    EXPECT_EQ(out.graphic, nullptr);
    mask->SetEnabled(false);
    canvas->Rebuild();
    EXPECT_EQ(canvas->Raycast({280.f, 960.f}).selectable, button);
}

}  // namespace
