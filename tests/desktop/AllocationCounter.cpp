// Counts every call of the global operator new in the desktop test program, so that a test can
// assert that drawing a steady frame allocates nothing.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "desktop/AllocationCounter.h"

namespace {
// Replaces the program's global new and delete operators with versions built on malloc,
// aligned_alloc and free, where each new adds one to a shared atomic tally. The tally is never
// reset, so a caller compares two readings of AllocationCount. It is constant-initialised, so
// allocations made by other static constructors are counted too.
std::atomic<uint64_t> g_allocations{0};
}

namespace DesktopTests {
uint64_t AllocationCount() {
    // Relaxed order is enough: the tally is a plain number and guards no other data.
    return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace DesktopTests

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // The forwarded call does the counting; another increment here would count each array twice.
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t al) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(al);
    // The size is rounded up to a multiple of the alignment, which is a power of two: 20 bytes at
    // 16 become (20 + 15) & ~15 = 32.
    if (void* p = std::aligned_alloc(align, (size + align - 1) & ~(align - 1))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return operator new(size, al);
}
// free accepts blocks from both malloc and aligned_alloc, so all the deletes share this body and
// ignore size and alignment.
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
// The drivers' C++ code (Mesa's LLVM) allocates with the non-throwing forms; they must pair with
// the deletes above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    // This form does not forward, so it counts for itself; failure returns null.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(al);
    return std::aligned_alloc(align, (size + align - 1) & ~(align - 1));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return operator new(size, al, std::nothrow);
}
// Called when a constructor throws inside a non-throwing new expression.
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
