#pragma once

#include <cstdint>

// Counts every call of the global operator new in the program that links it (the benchmarks and
// the window tests), so that a steady-state loop can show that it allocates nothing.
namespace AllocationCounter {
// Calls of operator new so far, from every thread.
uint64_t Count();
// While on, every allocation prints its call stack to standard error (to find the ones a
// steady-state loop should not make; build with -g and pipe through addr2line or c++filt).
void SetPrintStacks(bool on);
}  // namespace AllocationCounter
