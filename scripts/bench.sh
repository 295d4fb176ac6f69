#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Arguments go to Google Benchmark
# (for example --benchmark_filter=Tween).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# Parallel compile jobs: JOBS when set, else one per core.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTB_BUILD_TESTS=OFF -DTB_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target tb_bench
exec "$build/bench/tb_bench" "$@"
