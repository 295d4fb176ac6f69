#!/usr/bin/env bash
# Runs a fuzz target once over every file of the given seed folders, without mutating them:
#   replay.sh TARGET_BINARY DIR...
# Exits non-zero when an input crashes the target or breaks one of its checks.
set -euo pipefail
binary=$1
shift
files=()
for dir in "$@"; do
  [ -d "$dir" ] || continue
  while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$dir" -type f -print0 | sort -z)
done
if [ ${#files[@]} -eq 0 ]; then
  echo "replay: no seeds for $(basename "$binary")" >&2
  exit 1
fi
# Files given one by one are run whole (no length cap) and only once. The target's output is
# shown only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if "$binary" -timeout=60 -rss_limit_mb=4096 "${files[@]}" >"$log" 2>&1; then
  echo "replay: $(basename "$binary") ran ${#files[@]} seeds"
else
  rc=$?
  grep -v '^Running: \|^Executed ' "$log" >&2 || true
  exit "$rc"
fi
