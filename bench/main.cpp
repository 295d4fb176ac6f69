#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

#include "AllocationCounter.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_printStacks{false};
thread_local bool t_printing = false;

void PrintStack() {
    if (t_printing || !g_printStacks.load(std::memory_order_relaxed)) return;
    t_printing = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char kHeader[] = "-- allocation\n";
    (void)!write(2, kHeader, sizeof kHeader - 1);
    backtrace_symbols_fd(frames, n, 2);
    t_printing = false;
}
}  // namespace

namespace Bench {
uint64_t AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}
void SetPrintAllocationStacks(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: do it before printing.
        void* frames[2];
        backtrace(frames, 2);
    }
    g_printStacks.store(on, std::memory_order_relaxed);
}
}  // namespace Bench

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    PrintStack();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t al) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::aligned_alloc(static_cast<std::size_t>(al), (size + static_cast<std::size_t>(al) - 1) &
                                                                       ~(static_cast<std::size_t>(al) - 1)))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();
