/*
 * Replaces the global operator new and delete, so allocations made through them pass Allocate or
 * AllocateAligned, which bump one relaxed atomic counter, hand the size to WriteStack and then
 * take memory from the C heap. WriteStack returns at once until Trace has put an open descriptor
 * in g_traceFd. Code on this path must not use operator new itself, or it would re-enter.
 */
#include "app/AllocCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>
#define SKYLANE_ALLOC_TRACE_SUPPORTED 1
#endif

namespace {
std::atomic<uint64_t> g_allocations{0};

#if SKYLANE_ALLOC_TRACE_SUPPORTED
std::atomic<int> g_traceFd{-1};
thread_local bool t_tracing = false;

// One record per allocation, written in one call so other threads' records do not interleave:
// "A", the size asked for, then per frame of the stack the object's path and the offset inside
// it. Nothing here may allocate (dladdr and backtrace do not, once backtrace has run once).
void WriteStack(std::size_t size) {
    const int fd = g_traceFd.load(std::memory_order_relaxed);
    // t_tracing stops a nested record should anything below allocate on this same thread.
    if (fd < 0 || t_tracing) return;
    t_tracing = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    char line[32 * 96 + 4];
    int len = 0;
    len += std::snprintf(line, 32, "A %zu", size);
    // Starts at 2 to leave out the innermost frames, the counter's own. An entry needs at most 78
    // characters, so keeping 96 free also leaves room for the newline.
    for (int i = 2; i < n && len < (int)sizeof line - 96; ++i) {
        Dl_info info;
        const char* file = "?";
        uintptr_t at = (uintptr_t)frames[i];
        if (dladdr(frames[i], &info) && info.dli_fname) {
            // Subtracting the load base makes offsets comparable between runs: 0x7f0000001234 in
            // an object loaded at 0x7f0000000000 prints as 1234.
            file = info.dli_fname;
            at -= (uintptr_t)info.dli_fbase;
        }
        len += std::snprintf(line + len, 96, " %.60s+%lx", file, (unsigned long)at);
    }
    line[len++] = '\n';
    (void)!write(fd, line, (size_t)len);
    t_tracing = false;
}
#else
inline void WriteStack(std::size_t) {}
#endif

void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    WriteStack(size);
    // malloc(0) may return null, which would be taken for running out of memory below.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    WriteStack(size);
    std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32.
    // Size 0 rounds to 0, so one whole alignment unit is asked for instead.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace app {
uint64_t AllocCounter::Count() { return g_allocations.load(std::memory_order_relaxed); }

void AllocCounter::Trace(bool on) {
#if SKYLANE_ALLOC_TRACE_SUPPORTED
    if (!on) {
        // The exchange hands the descriptor to one caller, so a second stop finds -1 and closes
        // nothing.
        const int fd = g_traceFd.exchange(-1);
        if (fd >= 0) close(fd);
        return;
    }
    const char* path = std::getenv("SKYLANE_ALLOC_TRACE");
    if (!path || !*path || g_traceFd.load() >= 0) return;
    void* warm[4];
    backtrace(warm, 4);  // its first call loads the unwinder, which allocates
    // A failed open returns -1, which is the same as tracing being off.
    g_traceFd.store(open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
#else
    (void)on;
#endif
}

void AllocCounter::TraceFrame(int frame) {
#if SKYLANE_ALLOC_TRACE_SUPPORTED
    const int fd = g_traceFd.load(std::memory_order_relaxed);
    if (fd < 0) return;
    char line[32];
    const int len = std::snprintf(line, sizeof line, "F %d\n", frame);
    (void)!write(fd, line, (size_t)len);
#else
    (void)frame;
#endif
}
}  // namespace app

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Goes through Allocate so these requests are counted too; the exception becomes the null this
// form promises.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// Memory from malloc and aligned_alloc is both released by free, so size and alignment can be
// ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
