// Replaces the global operator new and delete with counting forms over malloc and free. Every
// form is replaced, the non-throwing ones too: the graphics drivers' C++ code allocates with
// those, and each must pair with the deletes here.
#include "support/alloc/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed order is enough here: the counter is a plain tally, and no other data is published
// through it.
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_printStacks{false};
// Set while this thread prints, so an allocation made by the printing itself does not start
// another print. Being per thread, it does not silence the others.
thread_local bool t_printing = false;

// Runs inside operator new, so it writes straight to descriptor 2: backtrace_symbols_fd, unlike
// backtrace_symbols, does not allocate its result. At most the 24 innermost frames are shown.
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

// Counts before allocating, so a failed request counts too. Failure comes back as null, which the
// throwing forms turn into bad_alloc and the non-throwing ones pass on.
void* Allocate(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    PrintStack();
    // malloc(0) may return null, which the callers would take for failure, so a zero size asks for
    // one byte.
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t al) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    PrintStack();
    const auto align = static_cast<std::size_t>(al);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc traditionally requires.
    // The mask works because alignments are powers of two: 100 bytes at 64 gives 163 & ~63 = 128.
    return std::aligned_alloc(align, (size + align - 1) & ~(align - 1));
}

}  // namespace

namespace AllocationCounter {
uint64_t Count() {
    return g_allocations.load(std::memory_order_relaxed);
}
void SetPrintStacks(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: do it before printing.
        void* frames[2];
        backtrace(frames, 2);
    }
    g_printStacks.store(on, std::memory_order_relaxed);
}
}  // namespace AllocationCounter

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
// Goes through the single-object form, which does the counting, so an array adds 1 and not 2.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t al) {
    if (void* p = AllocateAligned(size, al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return operator new(size, al);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, al);
}

// Blocks from malloc and from aligned_alloc are both released by free, so every delete form
// ignores the size and alignment it is given; null is accepted.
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
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
// The language calls the nothrow deletes when a constructor throws inside a matching nothrow new
// expression; an ordinary delete expression does not pick them.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
