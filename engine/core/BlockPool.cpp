#include "engine/core/BlockPool.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

namespace engine {

namespace {
// Free blocks by size class.
class BlockPools {
public:
    // The larger sizes serve the physics library's shapes, bodies and arrays, which culling makes
    // and drops all race long.
    // Steps of about 1.5 keep what rounding up wastes small.
    static constexpr std::size_t Sizes[] = {64,   96,   128,  192,   256,   384,   512,   768,   1024,  1536, 2048,
                                            3072, 4096, 6144, 8192, 12288, 16384, 24576, 32768, 49152, 65536};
    static constexpr int Prewarm = 32;  // blocks of each size up to PrewarmUpTo made up front
    static constexpr std::size_t PrewarmUpTo = 1024;

    static BlockPools& Get() {
        static BlockPools* p = new BlockPools();
        return *p;
    }
    static int ClassOf(std::size_t bytes) {
        const std::size_t* at = std::lower_bound(std::begin(Sizes), std::end(Sizes), bytes);
        return at == std::end(Sizes) ? -1 : (int)(at - std::begin(Sizes));
    }
    void* Take(int k) {
        auto& free = _free[(size_t)k];
        if (free.empty()) {
            ++_made[(size_t)k];
            // Room for every block to come back.
            if (free.capacity() < (size_t)_made[(size_t)k]) free.reserve(2 * (size_t)_made[(size_t)k]);
            return ::operator new(Sizes[k]);
        }
        void* p = free.back();
        free.pop_back();
        return p;
    }
    void Give(int k, void* p) { _free[(size_t)k].push_back(p); }

private:
    BlockPools() {
        for (int k = 0; k < (int)std::size(Sizes); ++k) {
            const int n = Sizes[k] <= PrewarmUpTo ? Prewarm : 0;
            _made[(size_t)k] = n;
            _free[(size_t)k].reserve((size_t)std::max(n * 2, 16));
            for (int i = 0; i < n; ++i) _free[(size_t)k].push_back(::operator new(Sizes[k]));
        }
    }
    std::vector<void*> _free[std::size(Sizes)];
    int _made[std::size(Sizes)] = {};
};

// Made with the program, so that the first routine or subscription of a race does not pay for the pools.
[[maybe_unused]] const bool g_poolsReady = (BlockPools::Get(), true);
}  // namespace

void* PoolAllocate(std::size_t bytes) {
    const int k = BlockPools::ClassOf(bytes);
    return k < 0 ? ::operator new(bytes) : BlockPools::Get().Take(k);
}

void PoolFree(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    const int k = BlockPools::ClassOf(bytes);
    if (k < 0)
        ::operator delete(p);
    else
        BlockPools::Get().Give(k, p);
}

}  // namespace engine
