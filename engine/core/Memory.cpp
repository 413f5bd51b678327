/*
 * Asks the C library to trim its heap and reads memory figures from the process's status text.
 */
#include "engine/core/Memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::Memory {

bool ReleaseFreePages() {
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

namespace {
// A "Vm...:" line of /proc/self/status in kB (0 where the system does not say).
size_t StatusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    const size_t n = std::strlen(field);
    char line[256];
    size_t kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) {
            // Parsing starts right after the field name, skips the blanks and stops at the unit:
            // "VmRSS:   5120 kB" gives 5120.
            kb = (size_t)std::strtoull(line + n, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kb;
}
}  // namespace

size_t ResidentKb() { return StatusKb("VmRSS:"); }

size_t PeakResidentKb() { return StatusKb("VmHWM:"); }

}  // namespace engine::Memory
