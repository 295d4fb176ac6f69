#!/usr/bin/env bash
# Builds the game in Release and runs it. Arguments go to the app (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# Parallel compile jobs: JOBS when set, else one per core.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTB_BUILD_TESTS=OFF -DTB_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target app

if [ $# -eq 0 ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  # A display is there: play in the window (the app falls back to headless if it cannot open).
  mkdir -p "$build/run"
  set -- --data-dir "$build/run/data" --trace "$build/run/trace.jsonl"
elif [ $# -eq 0 ]; then
  # Headless, the built-in player trades five levels (a new player's tutorial first, then
  # on from where the last run left off) and prints what it did; the trace tells the rest.
  mkdir -p "$build/run"
  set -- --headless --autoplay --levels 5 --data-dir "$build/run/data" --trace "$build/run/trace.jsonl"
fi
exec "$build/app" "$@"
