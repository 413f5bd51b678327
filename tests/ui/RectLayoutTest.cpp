/*
 * Checks that anchors, pivots, scale, rotation and grid settings end up at the expected screen
 * pixels. Each test describes rectangles in canvas units, calls Rebuild to lay them out, and
 * compares their screen corners with values worked out by hand. Canvas y grows upwards while the
 * corners are reported from the top left, so a negative offset from a top anchor becomes a
 * positive screen y.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class RectLayout : public uitest::UiFixture {};

// Compares the top-left and bottom-right corners, which are enough to fix a rectangle that is not
// rotated.
void ExpectRect(RectTransform* rt, float left, float top, float right, float bottom, const char* what) {
    Vector2 c[4];
    rt->GetScreenCorners(c);  // BL, TL, TR, BR; top-left origin
    EXPECT_NEAR(c[1].x, left, 1e-3f) << what;
    EXPECT_NEAR(c[1].y, top, 1e-3f) << what;
    EXPECT_NEAR(c[3].x, right, 1e-3f) << what;
    EXPECT_NEAR(c[3].y, bottom, 1e-3f) << what;
}

TEST_F(RectLayout, AnchorsAndPivotsMapToPixelsAtTwoWindowSizes) {
    Canvas* canvas = Canvas::Create();
    // Top-right corner, pivot at its own top-right, 20 px in from the right, 30 down.
    auto* corner = CreateUiObject("corner", canvas->transform());
    corner->Place({1, 1}, {-20, -30}, {200, 100}, {1, 1});
    // Centre, pivot bottom-left.
    auto* centre = CreateUiObject("centre", canvas->transform());
    centre->Place({0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0});
    // Stretched bar along the bottom: anchors (0,0)-(1,0), 40 tall, 10 in from each side.
    auto* bar = CreateUiObject("bar", canvas->transform());
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};
    bar->anchoredPosition = {0, 60};
    // On a stretched axis sizeDelta is added to the anchor span: 1080 - 20 = 1060 units, leaving
    // 10 on each side. Vertically both anchors are 0, so 40 is the plain height.
    bar->sizeDelta = {-20, 40};
    // Child of the corner, filling its right half.
    auto* half = CreateUiObject("half", corner->transform());
    half->anchorMin = {0.5f, 0};
    half->anchorMax = {1, 1};
    half->sizeDelta = {0, 0};

    struct Case {
        int w, h;
        float k;  // screen pixels per canvas unit
    };
    // The same objects are laid out again at half size without being placed anew. The corner box,
    // for example, goes from x 860..1060 to x 430..530.
    for (Case s : {Case{1080, 1920, 1.f}, Case{540, 960, 0.5f}}) {
        Screen(s.w, s.h);
        canvas->Rebuild();
        float W = (float)s.w, H = (float)s.h, k = s.k;
        ExpectRect(corner, W - 220 * k, 30 * k, W - 20 * k, 130 * k, "corner");
        ExpectRect(centre, W / 2, H / 2 - 50 * k, W / 2 + 100 * k, H / 2, "centre");
        ExpectRect(bar, 10 * k, H - 100 * k, W - 10 * k, H - 60 * k, "bar");
        ExpectRect(half, W - 120 * k, 30 * k, W - 20 * k, 130 * k, "half");
    }
}

TEST_F(RectLayout, WideWindowKeepsTheReferenceHeightAndGrowsTheCanvasWidth) {
    Screen(1920, 1080);  // landscape: height decides, scale 0.5625
    EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), 1080.f / 1920.f);
    EXPECT_NEAR(Canvas::CanvasSize().y, 1920.f, 1e-2f);
    // The width in canvas units is 1920 / 0.5625, about 3413, so the stretched rectangle below
    // must still come out exactly 1920 pixels wide.
    EXPECT_NEAR(Canvas::CanvasSize().x, 1920.f / (1080.f / 1920.f), 1e-2f);
    Canvas* canvas = Canvas::Create();
    auto* full = CreateUiObject("full", canvas->transform());
    full->Stretch();
    canvas->Rebuild();
    ExpectRect(full, 0, 0, 1920, 1080, "full");
}

TEST_F(RectLayout, ScaleAndRotationApplyAboutThePivot) {
    Canvas* canvas = Canvas::Create();
    auto* box = CreateUiObject("box", canvas->transform());
    box->Place({0, 1}, {300, -300}, {200, 100}, {0.5f, 0.5f});
    // Doubling 200 x 100 about its centre (300, 300) gives x 100..500 and y 200..400.
    box->SetLocalScale({2, 2, 1});
    canvas->Rebuild();
    ExpectRect(box, 100, 200, 500, 400, "scaled");
    box->SetLocalScale({1, 1, 1});
    box->SetLocalRotationZ(90);  // counter-clockwise on screen
    canvas->Rebuild();
    Vector2 c[4];
    box->GetScreenCorners(c);
    // Bottom-left corner (-100,-50) rotated 90 degrees -> (50,-100) from the pivot (300, 300).
    EXPECT_NEAR(c[0].x, 350, 1e-3f);
    EXPECT_NEAR(c[0].y, 400, 1e-3f);
    // ContainsScreenPoint takes y from the bottom, hence 1920 - y. The turned box reaches 100
    // pixels vertically but 50 sideways from its pivot, so 90 below is inside and 90 to the right
    // is outside; unturned, both answers would be reversed.
    EXPECT_TRUE(box->ContainsScreenPoint({300, 1920 - 300 - 90}));   // inside the turned box
    EXPECT_FALSE(box->ContainsScreenPoint({300 + 90, 1920 - 300}));  // outside it now
}

TEST_F(RectLayout, GridPlacesTwelveCellsRowByRow) {
    Canvas* canvas = Canvas::Create();
    auto* panel = CreateUiObject("grid", canvas->transform());
    // The panel's top-left corner sits at the screen origin, so cell positions inside it are
    // screen positions too.
    panel->Place({0, 1}, {0, 0}, {1000, 1000}, {0, 1});
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 150};
    grid->spacing = {20, 10};
    grid->columns = 4;
    grid->paddingLeft = 30;
    grid->paddingTop = 40;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 12; ++i) cells.push_back(CreateUiObject("cell", panel->transform()));
    auto* hidden = CreateUiObject("hidden", panel->transform());
    hidden->gameObject()->SetActive(false);
    canvas->Rebuild();
    struct Case {
        int index;
        float left, top;
    };
    // Cells repeat every 200 + 20 across and 150 + 10 down. Index 11 is column 3 of row 2: left 30
    // + 660 = 690, top 40 + 320 = 360.
    for (Case c : {Case{0, 30, 40}, Case{3, 30 + 3 * 220, 40}, Case{4, 30, 40 + 160}, Case{11, 30 + 3 * 220, 40 + 2 * 160}})
        ExpectRect(cells[(size_t)c.index], c.left, c.top, c.left + 200, c.top + 150, "cell");
}

}  // namespace
