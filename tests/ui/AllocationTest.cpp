#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "UiTestUtil.h"
#include "app/DemoUi.h"
#include "engine/ui/Canvas.h"

namespace {
std::atomic<long> g_allocs{0};
}

// Counts every allocation of this test program.
void* operator new(std::size_t n) {
    ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class CanvasAllocations : public uitest::UiFixture {};

TEST_F(CanvasAllocations, RebuildingAnUnchangedCanvasAllocatesNothing) {
    app::BuildUiDemo();
    engine::Canvas::RebuildAll();  // warm: atlas, layouts, buffers
    engine::Canvas::RebuildAll();
    long before = g_allocs.load();
    for (int i = 0; i < 10; ++i) engine::Canvas::RebuildAll();
    EXPECT_EQ(g_allocs.load() - before, 0);
    EXPECT_GT(engine::Canvas::All()[0]->drawList().vertices.size(), 1000u);
}

}  // namespace
