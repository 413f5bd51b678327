/*
 * Counts heap allocations while UI canvases are rebuilt and expects none. Each test builds its
 * canvas, rebuilds it at least once so that buffers and glyphs exist, and then repeats or changes
 * something inside alloc_count::During. Whatever the first layouts did not prepare shows up as a
 * count above zero, so the warm-up has to stay outside the counted part.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/CountingAllocator.h"

#include "UiTestUtil.h"
#include "app/DemoUi.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

class CanvasAllocations : public uitest::UiFixture {};

TEST_F(CanvasAllocations, RebuildingAnUnchangedCanvasAllocatesNothing) {
    app::BuildUiDemo();
    engine::Canvas::RebuildAll();  // warm: atlas, layouts, buffers
    engine::Canvas::RebuildAll();
    long allocs = alloc_count::During([] {
        for (int i = 0; i < 10; ++i) engine::Canvas::RebuildAll();
    });
    EXPECT_EQ(allocs, 0);
    // Guards against an empty success: a canvas that drew nothing would not allocate either.
    EXPECT_GT(engine::Canvas::All()[0]->drawList().vertices.size(), 1000u);
}

TEST_F(CanvasAllocations, RelayingOutALabelBetweenSeenValuesAllocatesNothing) {
    engine::Canvas* canvas = engine::Canvas::Create();
    auto* rt = engine::CreateUiObject("Score", canvas->transform());
    rt->Place({0.5f, 0.5f}, {0, 0}, {600, 120});
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    // Switching richText may take another path through the layout, so each setting gets its own
    // warm-up cycle before it is counted.
    for (bool rich : {true, false}) {
        label->richText = rich;
        auto cycle = [&] {
            // The texts differ in length and script, so the label shrinks and grows again within a
            // cycle, but after the first cycle no glyph is new.
            for (const char* v : {"1st", "12th", "关卡 3", "9.9K"}) {
                label->text = v;
                canvas->Rebuild();
            }
        };
        cycle();  // glyphs and buffers
        long allocs = alloc_count::During([&] {
            for (int i = 0; i < 5; ++i) cycle();
        });
        EXPECT_EQ(allocs, 0) << "rich text " << rich;
    }
}

TEST_F(CanvasAllocations, AnOutlinedCounterGrowingFromOneDigitAllocatesNothing) {
    engine::Canvas* canvas = engine::Canvas::Create();
    auto* rt = engine::CreateUiObject("Coins", canvas->transform());
    rt->Place({0.5f, 0.5f}, {0, 0}, {600, 120});
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    label->effect = engine::TextEffect::Outline;
    label->text = "0";
    canvas->Rebuild();  // the first layout: one glyph, nine copies of it
    // There is no warm-up with the longer texts here. "1,930" needs five glyphs, 45 outlined
    // copies against the 9 of "0", so the first layout must already leave room for that growth.
    long allocs = alloc_count::During([&] {
        for (const char* v : {"9", "93", "930", "1,930"}) {
            label->text = v;
            canvas->Rebuild();
        }
    });
    EXPECT_EQ(allocs, 0);
}

TEST_F(CanvasAllocations, AGridShowingItsHiddenCellsAllocatesNothing) {
    engine::Canvas* canvas = engine::Canvas::Create();
    auto* rt = engine::CreateUiObject("Row", canvas->transform());
    rt->Place({0.5f, 0.5f}, {0, 0}, {800, 200});
    rt->gameObject()->AddComponent<engine::GridLayoutGroup>()->columns = 8;
    std::vector<engine::GameObject*> cells;
    for (int i = 0; i < 8; ++i) {
        auto* cell = engine::CreateUiObject("Cell", rt->transform());
        cell->gameObject()->AddComponent<engine::Image>();
        // Two cells start visible and six hidden. The layouts before the count see two, yet the
        // buffers must be ready for all eight.
        cell->gameObject()->SetActive(i < 2);
        cells.push_back(cell->gameObject());
    }
    canvas->Rebuild();
    canvas->Rebuild();
    long allocs = alloc_count::During([&] {
        // The first two passes change nothing, as those cells are already active; the other six
        // each add one cell to the row and lay it out again.
        for (auto* c : cells) {
            c->SetActive(true);
            canvas->Rebuild();
        }
    });
    EXPECT_EQ(allocs, 0);
}

TEST_F(CanvasAllocations, ANumberLabelMeetsNewDigitsWithoutAllocating) {
    engine::Canvas* canvas = engine::Canvas::Create();
    auto* rt = engine::CreateUiObject("Timer", canvas->transform());
    rt->Place({0.5f, 0.5f}, {0, 0}, {600, 120});
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    label->fontSize = 57.f;  // a size no other label here uses: its glyphs start uncached
    // At eight characters it is longer than any value below, the longest of which, "0:12.5", has
    // six. Growing buffers are thus ruled out and the test is about glyphs.
    label->text = "Lap 7 of";
    canvas->Rebuild();  // the first layout: buffers as long as any value below, and the digits
    // Taken after the first layout, where "7" was the one digit shown. An equal count at the end
    // means the other digits and the signs were cached along with it, not drawn on demand.
    const size_t glyphs = engine::Font::Default()->cachedGlyphs();
    // every other digit and the punctuation of times, counts and shares, never shown before
    long allocs = alloc_count::During([&] {
        for (const char* v : {"0:12.5", "3/4", "86%", "+9", "1,250"}) {
            label->text = v;
            canvas->Rebuild();
        }
    });
    EXPECT_EQ(allocs, 0);
    EXPECT_EQ(engine::Font::Default()->cachedGlyphs(), glyphs);
}

}  // namespace
