#pragma once

#include <cstdint>

// Counts every call of the global operator new in the benchmark program, so a benchmark can
// report how many allocations its steady-state loop makes (the goal is none).
namespace Bench {
uint64_t AllocationCount();
// While on, every allocation prints its call stack to standard error (to find the ones a
// steady-state loop should not make; build with -g and pipe through addr2line or c++filt).
void SetPrintAllocationStacks(bool on);
}
