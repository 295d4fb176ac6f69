#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments of an autoplay session, TRIALS times, relaunching
# each time on the same data folder, and checks that nothing the player owned was lost:
#   - every launch starts from the state of a completed save: its coins, level and toys (owned
#     plus those on the table of an unfinished trade) are those of a "profile" line the killed run
#     traced no earlier than its last save known to be on disk. Saves are written by a background
#     writer: each profile line is followed by a "prefs" line with op "save" and a sequence number,
#     and the writer traces op "written" with that number once the file is renamed into place, so
#     what a kill may lose is the saves handed over after the last "written" line (or, with none
#     traced, since the launch);
#   - within a run the player's toy count changes only with a closed deal or a purchase (coins
#     spent): a toy taken to the table is still counted, so a kill mid-trade cannot lose it;
#   - nothing was moved aside as unreadable (no prefs.json.corrupt-* file, no
#     "profile.data.unreadable" key).
# Usage: scripts/crash-test.sh [TRIALS] [APP]   (CRASH_TEST_SEED=N repeats a run's kill times)
set -euo pipefail
cd "$(dirname "$0")/.."

trials=${1:-30}
app=${2:-build/dev/app}
seed=${CRASH_TEST_SEED:-$$}
RANDOM=$seed
data=$(mktemp -d)
[[ -n "${CRASH_TEST_KEEP:-}" ]] || trap 'rm -rf "$data"' EXIT
echo "crash-test: $trials trials, kill times seeded with $seed, data in $data"

fail() {
  echo "crash-test: FAIL: $*" >&2
  exit 1
}

# The state part of each "profile" trace line: "coins":..,"level":..,"toys":{...}
states() {
  [[ -f "$1" ]] && sed -n 's/^.*"kind":"profile","event":"[a-z]*",\("coins".*\)}$/\1/p' "$1" || true
}

# The states a launch after this killed run may load, one a line: the state of the last save
# traced as written and of every save handed over after it (a write may land after its line
# was cut off); with no write traced, also the state the run loaded ($2).
accepted_states() {
  awk -v first="$2" '
    function seq(line) { sub(/.*"seq":/, "", line); sub(/[,}].*/, "", line); return line + 0 }
    BEGIN { cur = first }
    /"kind":"profile","event":"[a-z]*","coins"/ { i = index($0, "\"coins\""); cur = substr($0, i, length($0) - i) }
    /"kind":"prefs","op":"save"/ { n = seq($0); state[n] = cur; if (n > last) last = n }
    /"kind":"prefs","op":"written"/ { w = seq($0) }
    END {
      if (!w) print first
      for (n = (w ? w : 1); n <= last; n++) if (n in state) print state[n]
    }' "$1"
}

accepts() {
  local want=$1 s
  for s in "${accepted[@]}"; do [[ "$s" == "$want" ]] && return 0; done
  return 1
}

# Fails when a profile line changes the toy count with neither a deal closed nor coins spent
# since the line before it.
check_toy_count() {
  awk '
    /"kind":"trade","event":"deal"/ { deal = 1 }
    /"kind":"profile"/ {
      coins = $0; sub(/.*"coins":/, "", coins); sub(/,.*/, "", coins)
      toys = $0; sub(/.*"toys":\{/, "", toys); sub(/\}.*/, "", toys)
      total = 0; n = split(toys, parts, ",")
      for (k = 1; k <= n; k++) { c = parts[k]; sub(/.*:/, "", c); total += c }
      if (seen && total != last_total && !deal && coins + 0 >= last_coins + 0) {
        print "frame " $0; bad = 1; exit
      }
      seen = 1; last_total = total; last_coins = coins; deal = 0
    }
    END { exit bad }' "$1" >&2 || fail "$2: the toy count changed without a deal or a purchase (line above)"
}

check_folder() {
  if compgen -G "$data/*.corrupt-*" >/dev/null; then fail "$1: a file was moved aside as corrupt"; fi
  if [[ -f "$data/prefs.json" ]] && grep -q 'profile.data.unreadable' "$data/prefs.json"; then
    fail "$1: the profile was kept aside as unreadable"
  fi
}

# A first launch that runs to its end: the new player's toys are handed out and saved.
"$app" --headless --autoplay --levels 1 --seed 1 --data-dir "$data" --trace "$data/run.jsonl" >/dev/null 2>&1 ||
  fail "the first launch did not end cleanly"
mapfile -t lines < <(states "$data/run.jsonl")
((${#lines[@]} > 0)) || fail "the first launch traced no profile"
accepted=("${lines[-1]}")
check_folder "first launch"

checked=0
mid_trade=0
for ((i = 1; i <= trials; i++)); do
  trace="$data/run.$i.jsonl"
  "$app" --headless --autoplay --seconds 3600 --seed "$RANDOM" --data-dir "$data" --trace "$trace" >/dev/null 2>&1 &
  pid=$!
  # 0.05 to 2 seconds: from the boot to a few trades into the session (each trade, prize and
  # next level is saved, so the game moves on from trial to trial).
  ms=$((50 + RANDOM % 1950))
  sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_folder "trial $i"
  [[ -f "$trace" ]] && check_toy_count "$trace" "trial $i"

  mapfile -t lines < <(states "$trace")
  if ((${#lines[@]} == 0)); then continue; fi  # killed before the profile loaded: nothing changed
  first=${lines[0]}
  if ! accepts "$first"; then
    fail "trial $i loaded {$first}; the saves that may have been on disk were: $(printf '{%s} ' "${accepted[@]}")"
  fi
  checked=$((checked + 1))
  # Killed between a toy counted on the player's side and the end of that level.
  if awk '/"event":"toy","side":"player"/ { m = 1 } /"kind":"level","event":"(won|failed)"/ { m = 0 }
           END { exit !m }' "$trace"; then
    mid_trade=$((mid_trade + 1))
  fi
  mapfile -t accepted < <(accepted_states "$trace" "$first")
done

# A last launch that ends cleanly must load what the last kill left.
"$app" --headless --frames 120 --seed 1 --knob ads.fill_rate.app_open=0 --data-dir "$data" --trace "$data/run.jsonl" >/dev/null 2>&1 ||
  fail "the last launch did not end cleanly"
mapfile -t lines < <(states "$data/run.jsonl")
((${#lines[@]} > 0)) || fail "the last launch traced no profile"
accepts "${lines[0]}" ||
  fail "the last launch loaded {${lines[0]}}; the saves that may have been on disk were: $(printf '{%s} ' "${accepted[@]}")"
check_folder "last launch"
((checked > 0)) || fail "no trial got as far as loading the profile"
echo "crash-test: passed: $checked of $trials killed runs had loaded the profile ($mid_trade killed mid-trade); last state {${lines[0]}}"
