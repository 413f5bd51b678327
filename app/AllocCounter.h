#pragma once
// Counts heap allocations made through operator new in this process (the game's allocation budget
// is checked per frame by the batch races and the race benchmark).
//
// To find where the frames that should allocate nothing still do, set SKYLANE_ALLOC_TRACE to a
// file: from Trace(true) on, each allocation writes its call stack there (code addresses relative
// to the binary that holds them, "F n" lines mark frames); scripts/alloc-trace turns them into
// grouped, named stacks. Unset, the counter only counts.
#include <cstdint>

namespace app {

struct AllocCounter {
    static uint64_t Count();
    // Starts (or stops) writing stacks, when SKYLANE_ALLOC_TRACE names a file.
    static void Trace(bool on);
    // Marks the start of a frame in the trace.
    static void TraceFrame(int frame);
};

}  // namespace app
