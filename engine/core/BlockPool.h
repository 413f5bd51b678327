#pragma once
// Memory for small objects made and dropped mid-frame (routine frames, task records, subscription
// handles), for every scene object (game objects, components, their life tokens and lists) and
// for the physics library's blocks, from pools that keep what is freed: a sound effect waits in a
// routine and a bomb fuse subscribes to a timer, and neither may go to the heap every time; an
// unloaded scene's objects are the memory the next scene is built from. Sizes step by 16 bytes up
// to 512, then grow by about 1.5; requests over 64 kB go to the heap. Pools grow on demand (small
// sizes by slabs), never shrink and are never destroyed (blocks may still come back during static
// teardown, and those held stay reachable).
// Not thread-safe: scene objects, routines, timers and the physics belong to the main thread.
#include <cstddef>

namespace engine {

void* PoolAllocate(std::size_t bytes);
void PoolFree(void* p, std::size_t bytes) noexcept;
// Makes blocks for requests of `bytes` until `blocks` of them exist (taken or free): room for a
// user's busiest moment made ahead, so that moment finds it. Sizes over 64 kB are left alone.
void PoolReserve(std::size_t bytes, std::size_t blocks);

// For std::allocate_shared and containers of pooled objects.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PoolAllocator<U>&) const { return true; }
};

}  // namespace engine
