/*
 * Drives simulated fingers through the input and event systems and checks how buttons, hold areas
 * and sliders react. The fixture builds a canvas with two buttons and counts their clicks; a test
 * then queues finger events with Down, Move and Up and calls Frame to have them processed, so what
 * it expects is checked after a frame has run. Positions are written with a top-left origin and
 * converted on the way into Input. With the 1080 x 1920 screen set by the base fixture, one canvas
 * unit is one pixel, so sizes and finger positions compare directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UiTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

using namespace engine;

namespace {

class HitTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because it resets the world and fixes the screen size that
        // the canvas and the buttons below depend on.
        UiFixture::SetUp();
        canvas = Canvas::Create();
        a = MakeButton("A", {200, 1600});  // centre in screen pixels, top-left origin
        b = MakeButton("B", {800, 1600});
        a->onClick.AddListener([this] { ++clicksA; });
        b->onClick.AddListener([this] { ++clicksB; });
    }
    // Anchors the button to the canvas's top-left corner. Canvas y grows upwards, so the y
    // distance is negated. The 300 x 150 size puts A at x 50..350 and y 1525..1675, and B at x
    // 650..950.
    Button* MakeButton(const char* name, Vector2 centreTopLeft) {
        auto* rt = CreateUiObject(name, canvas->transform());
        rt->Place({0, 1}, {centreTopLeft.x, -centreTopLeft.y}, {300, 150});
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<Button>();
    }
    // Finger positions given top-left like the screen.
    void Down(int id, Vector2 p) { Input::SimulateFingerDown(id, Input::FromTopLeft(p)); }
    void Move(int id, Vector2 p) { Input::SimulateFingerMove(id, Input::FromTopLeft(p)); }
    // Takes no position: the finger is lifted wherever the last Down or Move left it.
    void Up(int id) { Input::SimulateFingerUp(id); }

    Canvas* canvas = nullptr;
    Button *a = nullptr, *b = nullptr;
    int clicksA = 0, clicksB = 0;
};

TEST_F(HitTest, ClickOnlyForDownAndUpOnTheSameButton) {
    struct Step {
        const char* what;
        Vector2 down;
        std::vector<Vector2> moves;  // one frame each, then up where the last move left it
        int wantA, wantB;
    };
    // With A's right edge at x 350 and its top at y 1525, the edge case (349, 1526) lies one pixel
    // inside, while (352, 1600) lies two pixels outside. "Out and back in" still clicks, since
    // what counts is where the finger goes down and where it comes up.
    const Step steps[] = {
        {"tap A", {200, 1600}, {}, 1, 0},
        {"down A, up B", {200, 1600}, {{800, 1600}}, 0, 0},
        {"down outside, up A", {500, 300}, {{200, 1600}}, 0, 0},
        {"out and back in", {200, 1600}, {{600, 900}, {210, 1590}}, 1, 0},
        {"down on the edge", {200 + 149, 1600 - 74}, {}, 1, 0},
        {"just outside", {200 + 152, 1600}, {}, 0, 0},
    };
    for (const auto& s : steps) {
        // The steps share one fixture, so the counters start again for each of them.
        clicksA = clicksB = 0;
        Down(0, s.down);
        Frame();
        for (auto m : s.moves) {
            Move(0, m);
            Frame();
        }
        Up(0);
        Frame();
        EXPECT_EQ(clicksA, s.wantA) << s.what;
        EXPECT_EQ(clicksB, s.wantB) << s.what;
    }
}

TEST_F(HitTest, PressedOnlyWhileTheFingerIsInside) {
    Down(0, {200, 1600});
    Frame();
    EXPECT_TRUE(a->isPressed());
    Move(0, {600, 900});
    Frame();
    EXPECT_FALSE(a->isPressed());
    Move(0, {200, 1600});
    Frame();
    EXPECT_TRUE(a->isPressed());
    Up(0);
    Frame();
    EXPECT_FALSE(a->isPressed());
}

TEST_F(HitTest, PressedButtonIsDrawnTintedAndSmaller) {
    // Measures button A as drawn: the width between its outermost vertices and its strongest red
    // value. Rebuild is needed first so that the draw list reflects the current pressed state. The
    // limit of x 500 falls between A, ending at 350, and B, starting at 650.
    auto bounds = [&] {
        canvas->Rebuild();
        const auto& v = canvas->drawList().vertices;
        float x0 = 1e9f, x1 = -1e9f;
        uint8_t r = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].x < 500.f) {  // button A only
                x0 = std::min(x0, v[i].x);
                x1 = std::max(x1, v[i].x);
                r = std::max(r, v[i].r);
            }
        return std::make_pair(x1 - x0, r);
    };
    auto [wUp, rUp] = bounds();
    Down(0, {200, 1600});
    Frame();
    auto [wDown, rDown] = bounds();
    // Comparing widths as a ratio keeps the check independent of the button's size.
    EXPECT_NEAR(wDown / wUp, a->pressedScale, 0.01f);
    EXPECT_EQ(rUp, 255);
    EXPECT_EQ(rDown, (uint8_t)std::lround(a->pressedColor.r * 255.f));
    Up(0);
    Frame();
    EXPECT_NEAR(bounds().first, wUp, 1e-3f);
}

// Covers two ways of switching a button off: A through its own flag, B through a CanvasGroup on
// the same object. Both must still count as UI under the finger, which is checked before the
// fingers are lifted.
TEST_F(HitTest, DisabledButtonsAndGroupsDoNotClickButStillTakeTheFinger) {
    a->interactable = false;
    auto* groupObj = b->gameObject();
    auto* group = groupObj->AddComponent<CanvasGroup>();
    group->interactable = false;
    Down(0, {200, 1600});
    Down(1, {800, 1600});
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
    EXPECT_TRUE(EventSystem::IsPointerOverUI(1));
    Up(0);
    Up(1);
    Frame();
    EXPECT_EQ(clicksA + clicksB, 0);
}

TEST_F(HitTest, RemovedListenerIsNotCalled) {
    int extra = 0;
    int id = a->onClick.AddListener([&] { ++extra; });
    a->onClick.RemoveListener(id);
    Down(0, {200, 1600});
    Frame();
    Up(0);
    Frame();
    // The fixture's own listener must survive the removal of the other one.
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(extra, 0);
}

TEST_F(HitTest, FingerOverUiIsMarkedForSteeringListeners) {
    std::vector<std::pair<int, bool>> seen;
    // The callback writes to a local vector, so the subscription is disposed of before the test
    // ends.
    auto sub = Input::OnFingerUpdate().Subscribe([&](const Finger& f) { seen.emplace_back(f.Index, f.IsOverGui); });
    Down(0, {200, 1600});  // on a button
    Down(1, {540, 500});   // open sky
    Frame();
    Move(0, {540, 400});  // leaves the button: still a UI finger
    Frame();
    sub->Dispose();
    // Two fingers over two frames give four reports: finger 1 is reported again in the second
    // frame although it did not move. ASSERT stops the test here if entries are missing, before
    // they are indexed.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(0, true));
    EXPECT_EQ(seen[1], std::make_pair(1, false));
    EXPECT_EQ(seen[2], std::make_pair(0, true));
    EXPECT_EQ(seen[3], std::make_pair(1, false));
    EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(1));
}

TEST_F(HitTest, TopmostElementWinsAndNonBlockingGroupsLetFingersThrough) {
    // A panel drawn after A, covering it.
    auto* cover = CreateUiObject("cover", canvas->transform());
    // Covers x 0..400 and y 1400..1800, which contains all of A. It has an Image but no Button,
    // and that is enough to keep the finger from A until its group stops blocking raycasts.
    cover->Place({0, 1}, {200, -1600}, {400, 400});
    cover->gameObject()->AddComponent<Image>();
    Down(0, {200, 1600});
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(clicksA, 0);
    cover->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Down(0, {200, 1600});
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(clicksA, 1);
}

TEST_F(HitTest, HoldAreaReportsPressAndRelease) {
    auto* rt = CreateUiObject("hold", canvas->transform());
    rt->Place({0.5f, 0.5f}, {0, 0}, {400, 400});
    rt->gameObject()->AddComponent<Image>();
    auto* hold = rt->gameObject()->AddComponent<HoldArea>();
    std::vector<std::string> events;
    hold->onPress.AddListener([&] { events.push_back("press"); });
    hold->onRelease.AddListener([&] { events.push_back("release"); });
    Down(2, {540, 960});
    Frame();
    // A second frame with the finger still down must not report another press.
    Frame();
    EXPECT_TRUE(hold->isHeld());
    Move(2, {100, 100});  // released even when the finger leaves first
    Frame();
    Up(2);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
    EXPECT_FALSE(hold->isHeld());
}

TEST_F(HitTest, SliderFollowsTheFingerAndMovesItsFill) {
    auto* rt = CreateUiObject("slider", canvas->transform());
    rt->Place({0, 1}, {540, -800}, {800, 60});  // spans x 140..940
    rt->gameObject()->AddComponent<Image>();
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    auto* fill = CreateUiObject("fill", rt->transform());
    slider->fillRect = fill;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // Setting the value from code also notifies listeners, which accounts for the first of the
    // three values expected below. The fill should then be 0.25 * 800 = 200 pixels wide.
    slider->SetValue(0.25f);
    canvas->Rebuild();
    Vector2 c[4];
    fill->GetScreenCorners(c);
    EXPECT_NEAR(c[3].x - c[0].x, 200.f, 1e-3f);
    // The finger lands 400 pixels into the 800 pixel span: (540 - 140) / 800 = 0.5. The later move
    // to x 2000 would give 2.325 without the clamp, and lifting the finger adds no further
    // notification.
    Down(0, {540, 800});
    Frame();
    Move(0, {2000, 800});  // past the end: clamps to 1
    Frame();
    Up(0);
    Frame();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
    EXPECT_FLOAT_EQ(values[2], 1.f);
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
}

}  // namespace
