#include "engine/core/Memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SKYLANE_MEMORY_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYLANE_MEMORY_TEST_SANITIZED 1
#endif
#endif

namespace {

// Keeps the compiler from dropping blocks it can see are never read.
void* volatile memoryTestSink = nullptr;

TEST(ProcessMemory, ResidentSetIsReported) {
    const size_t before = engine::Memory::ResidentKb();
    ASSERT_GT(before, 0u);
    // 32 MB written is seen in the resident set.
    const size_t bytes = 32u << 20;
    char* block = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, bytes);
    memoryTestSink = block;
    const size_t held = engine::Memory::ResidentKb();
    EXPECT_GE(held, before + 24u * 1024u);
    std::free(block);
    // The peak keeps the block's pages after they went back (the kernel's counts lag a little).
    EXPECT_GE(engine::Memory::PeakResidentKb(), before + 24u * 1024u);
}

TEST(ProcessMemory, FreedSmallBlocksGoBackToTheSystem) {
#if defined(SKYLANE_MEMORY_TEST_SANITIZED)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own pages";
#else
    // Many small blocks, written, then freed under a block that stays: the allocator cannot give
    // them back by shrinking its top, so they stay resident until released.
    std::vector<void*> blocks;
    blocks.reserve(40000);
    for (int i = 0; i < 40000; ++i) {
        void* p = std::malloc(1000);
        ASSERT_NE(p, nullptr);
        std::memset(p, 2, 1000);
        memoryTestSink = p;
        blocks.push_back(p);
    }
    void* pin = std::malloc(1000);
    memoryTestSink = pin;
    for (void* p : blocks) std::free(p);
    const size_t freed = engine::Memory::ResidentKb();
    EXPECT_TRUE(engine::Memory::ReleaseFreePages());
    const size_t released = engine::Memory::ResidentKb();
    EXPECT_LE(released + 20u * 1024u, freed) << "resident " << freed << " kB -> " << released << " kB";
    std::free(pin);
#endif
}

}  // namespace
