#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own. The layers, lowest first:
# platform → sdk → game → content → app; a layer may include its own headers and those below it.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(platform sdk game content app)
status=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  above=("${layers[@]:i+1}")
  [ ${#above[@]} -eq 0 ] && continue
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($(IFS='|'; echo "${above[*]}"))/"
  if grep -rnE "$pattern" "${layers[i]}" --include='*.h' --include='*.cpp'; then
    echo "check-layers: ${layers[i]}/ must not include from ${above[*]} (see above)" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "check-layers: every include points down the layers"
exit $status
