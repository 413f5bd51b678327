#include "engine/core/BlockPool.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SKYLANE_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SKYLANE_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SKYLANE_POOL_POISON(p, n) ((void)(p), (void)(n))
#define SKYLANE_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {
// Free blocks by size class. Small blocks are carved from slabs of ChunkBytes, so a scene's
// thousands of objects cost a few dozen heap requests the first time and none once the pools hold
// enough; large blocks are made one at a time.
class BlockPools {
public:
    // Steps of 16 bytes up to 512, then of 128 up to 1 kB: a block wastes little of itself, which
    // matters when a scene's objects all live in them.
    static constexpr int SmallClasses = 36;
    // The larger sizes serve the physics library's shapes, bodies and arrays, which culling makes
    // and drops all race long. Steps of about 1.5 keep what rounding up wastes small.
    static constexpr std::size_t LargeSizes[] = {1536,  2048,  3072,  4096,  6144,  8192, 12288,
                                                 16384, 24576, 32768, 49152, 65536};
    static constexpr int Classes = SmallClasses + (int)std::size(LargeSizes);
    static constexpr std::size_t SizeOf(int k) {
        return k < 32 ? 16u * (std::size_t)(k + 1)
                      : k < SmallClasses ? 512u + 128u * (std::size_t)(k - 31) : LargeSizes[k - SmallClasses];
    }
    static constexpr std::size_t ChunkBytes = 32 * 1024;
    static constexpr int Prewarm = 32;  // blocks of each small size made up front

    static BlockPools& Get() {
        static BlockPools* p = new BlockPools();
        return *p;
    }
    static int ClassOf(std::size_t bytes) {
        if (bytes <= 512) return bytes == 0 ? 0 : (int)((bytes + 15) / 16) - 1;
        if (bytes <= 1024) return 31 + (int)((bytes - 512 + 127) / 128);
        const std::size_t* at = std::lower_bound(std::begin(LargeSizes), std::end(LargeSizes), bytes);
        return at == std::end(LargeSizes) ? -1 : SmallClasses + (int)(at - std::begin(LargeSizes));
    }
    void* Take(int k) {
        auto& free = _free[(size_t)k];
        if (free.empty()) Grow(k, k < SmallClasses ? std::max<std::size_t>(ChunkBytes / SizeOf(k), Prewarm) : 1);
        void* p = free.back();
        free.pop_back();
        return p;
    }
    void Give(int k, void* p) {
        SKYLANE_POOL_POISON(p, SizeOf(k));
        _free[(size_t)k].push_back(p);  // never reallocates: room was made with the blocks
    }

    void Reserve(int k, std::size_t blocks) {
        if (_made[(size_t)k] < blocks) Grow(k, blocks - _made[(size_t)k]);
    }

private:
    BlockPools() {
        for (int k = 0; k < SmallClasses; ++k) Grow(k, Prewarm);
        for (int k = SmallClasses; k < Classes; ++k) _free[(size_t)k].reserve(16);
    }
    // Makes n more blocks of class k in one slab; the free list gets room for every block made.
    void Grow(int k, std::size_t n) {
        const std::size_t size = SizeOf(k);
        auto& free = _free[(size_t)k];
        _made[(size_t)k] += n;
        if (free.capacity() < _made[(size_t)k]) free.reserve(std::max(_made[(size_t)k], 2 * free.capacity()));
        char* slab = static_cast<char*>(::operator new(n * size));
        _slabs.push_back(slab);  // kept reachable for the leak check
        for (std::size_t i = n; i-- > 0;) {
            SKYLANE_POOL_POISON(slab + i * size, size);
            free.push_back(slab + i * size);
        }
    }
    std::vector<void*> _free[Classes];
    std::size_t _made[Classes] = {};
    std::vector<char*> _slabs;
};

// Made with the program, so that the first routine or subscription of a race does not pay for the pools.
[[maybe_unused]] const bool g_poolsReady = (BlockPools::Get(), true);
}  // namespace

void* PoolAllocate(std::size_t bytes) {
    const int k = BlockPools::ClassOf(bytes);
    if (k < 0) return ::operator new(bytes);
    void* p = BlockPools::Get().Take(k);
    SKYLANE_POOL_UNPOISON(p, bytes);
    return p;
}

void PoolFree(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    const int k = BlockPools::ClassOf(bytes);
    if (k < 0)
        ::operator delete(p);
    else
        BlockPools::Get().Give(k, p);
}

void PoolReserve(std::size_t bytes, std::size_t blocks) {
    const int k = BlockPools::ClassOf(bytes);
    if (k >= 0) BlockPools::Get().Reserve(k, blocks);
}

}  // namespace engine
