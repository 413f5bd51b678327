#pragma once
// Replaces the global operator new with one that counts while counting is on.
// Include in exactly one source file of a test or benchmark executable.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace alloc_count {
inline std::atomic<bool> counting{false};
inline std::atomic<long> count{0};
// Counts the allocations made by fn().
template <typename F>
long During(F&& fn) {
    count = 0;
    counting = true;
    fn();
    counting = false;
    return count.load();
}
}  // namespace alloc_count

void* operator new(std::size_t n) {
    if (alloc_count::counting.load(std::memory_order_relaxed))
        alloc_count::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
