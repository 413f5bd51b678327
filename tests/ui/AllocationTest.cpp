#include <gtest/gtest.h>

#include "support/CountingAllocator.h"

#include "UiTestUtil.h"
#include "app/DemoUi.h"
#include "engine/ui/Canvas.h"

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
    EXPECT_GT(engine::Canvas::All()[0]->drawList().vertices.size(), 1000u);
}

}  // namespace
