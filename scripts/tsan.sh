#!/usr/bin/env bash
# ThreadSanitizer check of the code that runs on more than one thread: the SDK's tests, the
# engine and watchdog tests of the platform, and a headless session with the ANR watchdog on
# and a stall that makes it report. Its own build folder; exits non-zero on any race.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/tsan
flags="-fsanitize=thread -fno-omit-frame-pointer -g -O1"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTB_SANITIZE=OFF -DTB_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$build" -j "$jobs" --target tb_tests_sdk tb_tests_platform app

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# From the tests' own folder, as ctest runs them: no test picks up the shipped assets by a
# relative path.
(cd "$build/tests" && ./tb_tests_sdk && ./tb_tests_platform --gtest_filter='ThreadSafe*:DesktopAnrWatchdog*:Log*:Trace*')

# A session with the watchdog on: a 0.6 s stall under a 30 ms probe and a 200 ms time-out is a
# possible ANR and then a false alarm, both handed to the main thread and traced.
data_dir=$(mktemp -d)
trap 'rm -rf "$data_dir"' EXIT
printf '[{"wait": 0.5}, {"stall": 0.6}, {"wait": 1.5}]' > "$data_dir/stall.json"
"$build/app" --headless --realtime --data-dir "$data_dir" --seed 1 --script "$data_dir/stall.json" \
  --knob anr.check_interval_ms=30 --knob anr.check_timeout_ms=200 --knob anr.auto_killing=false \
  --knob privacy.pre_accepted=true \
  --trace "$data_dir/trace.jsonl" > /dev/null
echo "tsan: no race reported"
