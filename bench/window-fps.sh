#!/usr/bin/env bash
# The desktop window's frame timing on the scripted trade (docs/trade-script.json, seed 3), each
# run in a fresh data folder under its own virtual display, the window and the display pinned to
# the given cores (taskset), several builds of the app alternately so that they share the
# machine's load. Prints the app's own "window:" line for every run, with EXTRA arguments added.
# Usage: bench/window-fps.sh ROUNDS CORES WIDTHxHEIGHT "EXTRA" APP [APP...]
#   e.g. bench/window-fps.sh 3 0,1 540x960 "" /tmp/main/app build/release/app
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=$1 cores=$2 size=$3 extra=$4
shift 4
for ((r = 1; r <= rounds; ++r)); do
  for app in "$@"; do
    dir=$(mktemp -d)
    # shellcheck disable=SC2086
    line=$(taskset -c "$cores" xvfb-run -a -s "-screen 0 1920x1920x24" "$app" --window --window-size "$size" \
             --data-dir "$dir" --seed 3 --knob privacy.pre_accepted=true --script docs/trade-script.json $extra 2>&1 |
           grep '^window:' || true)
    rm -rf "$dir"
    echo "round $r  $app  $size $extra  ${line:-no window line}"
  done
done
