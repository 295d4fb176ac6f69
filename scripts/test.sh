#!/usr/bin/env bash
# The one test command: installs what is missing, builds Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, then builds with clang and replays the fuzz
# targets' seeds. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# No file includes a header from a layer above its own.
bash scripts/check-layers.sh

# Parallel compile and test jobs: JOBS when set, else one per core.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/debug
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTB_SANITIZE=ON -DTB_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE desktop

# The desktop window's tests open real windows: under a virtual display when xvfb-run is there
# (without a display they skip). The system's graphics and sound libraries keep a few allocations
# for the life of the process; those are not ours to report. One test at a time, so that no
# other test's window takes the focus away.
# The leak checker's own tracer now and then crashes at a window test's exit ("Tracer caught
# signal 11", a fault of the checker while it stops the process's driver threads, not a leak and
# not a failed check): only then are the failed tests run once more, and they must pass then.
desktop_env=(env "LSAN_OPTIONS=suppressions=$PWD/tests/desktop/lsan.supp:print_suppressions=0")
if command -v xvfb-run >/dev/null 2>&1; then
  desktop_env+=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
desktop_log="$build/desktop-tests.log"
if ! "${desktop_env[@]}" ctest --test-dir "$build" --output-on-failure -L desktop --output-log "$desktop_log"; then
  if grep -q "LeakSanitizer has encountered a fatal error" "$desktop_log"; then
    echo "desktop: the leak checker's tracer crashed; running the failed tests once more"
    "${desktop_env[@]}" ctest --test-dir "$build" --output-on-failure -L desktop --rerun-failed
  else
    exit 1
  fi
fi

# The app must start and stop cleanly headless, under the sanitizers too: the built-in player
# trades the tutorial level and the next one through the result panels.
data_dir=$(mktemp -d)
trap 'rm -rf "$data_dir"' EXIT
"$build/app" --headless --autoplay --levels 2 --data-dir "$data_dir" --seed 1
echo "app: headless autoplay run exited 0"

# The clang build (build/fuzz, every library instrumented for libFuzzer and the sanitizers):
# each fuzz target runs once over its seeds, without mutation, and the app links, so a change
# that breaks clang or any reader of outside input fails here.
JOBS=$jobs bash scripts/fuzz.sh --replay
cmake --build build/fuzz -j "$jobs" --target app

# The code that runs on more than one thread (the ANR watchdog and its hand-off to the main
# thread, the log and the trace) under ThreadSanitizer, in its own build folder.
JOBS=$jobs bash scripts/tsan.sh
