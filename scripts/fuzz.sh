#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and fuzzes them.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   fuzz each target for SECONDS (default 60); all
#                                           targets when none is named
#   scripts/fuzz.sh --replay [TARGET...]    run each target once over its seeds, no mutation
#   scripts/fuzz.sh --list                  name the targets
#   build/fuzz/tests/fuzz/TARGET FILE...    reproduce: run a target over saved inputs
#
# Up to JOBS targets (default: the cores) fuzz at the same time. Each keeps what it learns in
# build/fuzz/corpus/<target>/ (the committed seeds in tests/fuzz/corpus/ are only read), writes
# the inputs that crash it to build/fuzz/crashes/<target>/ and its log to build/fuzz/logs/.
# Exits non-zero when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_FUZZ=ON \
  -DTB_BUILD_TESTS=OFF -DTB_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target tb_fuzz

all_targets=$(sed -n 's/^tb_fuzz_target(\([a-z_]*\) .*/\1/p' tests/fuzz/CMakeLists.txt)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

case "${1:-}" in
  --list)
    echo "$all_targets"
    exit 0
    ;;
  --replay)
    shift
    filter=()
    if [ $# -gt 0 ]; then filter=(-R "^fuzz_replay\\.($(IFS='|'; echo "$*"))\$"); fi
    exec ctest --test-dir "$build" --output-on-failure -j "$jobs" -L fuzz "${filter[@]}"
    ;;
esac

seconds=60
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets <<<"$all_targets"
for t in "${targets[@]}"; do
  if ! grep -qx "$t" <<<"$all_targets"; then
    echo "fuzz: no target '$t' (scripts/fuzz.sh --list)" >&2
    exit 2
  fi
done

mkdir -p "$build/logs"
# Inputs found by earlier runs stay in crashes/ until removed; only this run's count.
start_mark="$build/logs/.started"
touch "$start_mark"
fuzz_one() {
  local t=$1
  local work="$build/corpus/$t" crashes="$build/crashes/$t"
  mkdir -p "$work" "$crashes"
  # The first folder takes what the fuzzer finds; the seed folders after it are only read.
  "$build/tests/fuzz/$t" "$work" "tests/fuzz/corpus/$t" "$build/tests/fuzz/generated/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$crashes/" -print_final_stats=1 >"$build/logs/$t.log" 2>&1
}

echo "fuzz: ${#targets[@]} targets, ${seconds}s each, up to $jobs at once"
declare -A pid_of=() status=()
# Waits for any one running target and notes how it ended.
reap() {
  local pid rc=0 t
  wait -n -p pid || rc=$?
  for t in "${!pid_of[@]}"; do
    if [ "${pid_of[$t]}" = "$pid" ]; then
      status[$t]=$rc
      unset "pid_of[$t]"
    fi
  done
}
for t in "${targets[@]}"; do
  while [ ${#pid_of[@]} -ge "$jobs" ]; do reap; done
  fuzz_one "$t" &
  pid_of[$t]=$!
done
while [ ${#pid_of[@]} -gt 0 ]; do reap; done

failed=()
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  found=$(find "$build/crashes/$t" -type f -newer "$start_mark" | wc -l)
  if [ "$found" -gt 0 ] || [ "${status[$t]}" -ne 0 ]; then
    verdict="FAILED (exit ${status[$t]}, $found inputs in $build/crashes/$t, log: $log)"
    failed+=("$t")
  else
    verdict=ok
  fi
  printf '%-20s %10s runs  %-10s %s\n' "$t" "${runs:-?}" "${cov:-}" "$verdict"
done
[ ${#failed[@]} -eq 0 ]
