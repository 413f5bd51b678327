#pragma once
// Counts the heap allocations made while a piece of code runs. The counting operator new lives in
// app/AllocCounter.cpp, the only replacement in any executable; calling Count() here is what links
// it in, so tests and benchmarks never define operator new themselves.
#include "app/AllocCounter.h"

namespace alloc_count {
// Counts the allocations made by fn() (by any thread while it runs).
template <typename F>
long During(F&& fn) {
    const uint64_t before = app::AllocCounter::Count();
    fn();
    return (long)(app::AllocCounter::Count() - before);
}
}  // namespace alloc_count
