#pragma once
// Counts heap allocations made through operator new in this process (the game's allocation budget
// is checked per frame by the batch races and the race benchmark).
#include <cstdint>

namespace app {

struct AllocCounter {
    static uint64_t Count();
};

}  // namespace app
