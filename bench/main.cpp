#include <benchmark/benchmark.h>

// Allocation counting comes with the program (support/alloc/AllocationCounter.cpp).
BENCHMARK_MAIN();
