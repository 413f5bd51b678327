#pragma once
// The process's heap as the system sees it.
#include <cstddef>

namespace engine::Memory {

// Hands the pages of freed heap blocks back to the system. Building a scene leaves many of them
// behind (parsed content, meshes before upload, the driver's shader compiles): the allocator
// keeps them resident for later use, which a race never makes. Returns whether any went back.
bool ReleaseFreePages();

// The resident set of this process in kB (0 where the system does not say).
size_t ResidentKb();

// The most the resident set of this process has been, in kB (0 where the system does not say).
size_t PeakResidentKb();

}  // namespace engine::Memory
