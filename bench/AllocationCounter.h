#pragma once

#include <cstdint>

// Counts every call of the global operator new in the benchmark program, so a benchmark can
// report how many allocations its steady-state loop makes (the goal is none).
namespace Bench {
uint64_t AllocationCount();
}
