#pragma once
// Memory for small objects made and dropped mid-frame (routine frames, task records, subscription
// handles), from pools of a few block sizes that keep what is freed: a sound effect waits in a
// routine and a bomb fuse subscribes to a timer, and neither may go to the heap every time.
// Requests over 64 kB go to the heap. Pools grow on demand, never shrink and are never destroyed
// (blocks may still come back during static teardown, and those held stay reachable).
#include <cstddef>

namespace engine {

void* PoolAllocate(std::size_t bytes);
void PoolFree(void* p, std::size_t bytes) noexcept;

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
