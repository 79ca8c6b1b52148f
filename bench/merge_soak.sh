#!/usr/bin/env bash
# Two programs saving one record file at once, again and again: each sets its
# own memos one by one and saves after each. Prints how many runs lost memos
# and how many were lost at most.
#   bash bench/merge_soak.sh BUILD_DIR [RUNS] [SAVES]
set -euo pipefail
BUILD=${1:?the build folder}
RUNS=${2:-25}
SAVES=${3:-300}
HELPER=$(cd "$BUILD" && pwd)/tests/merge_race_helper
WORK=$(mktemp -d /tmp/respito-soak-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$HOME"
losing=0 worst=0
for run in $(seq "$RUNS"); do
  rm -rf "$WORK/app" && mkdir -p "$WORK/app" && : >"$WORK/app/record.txt"
  "$HELPER" "$WORK/app" 8 "$SAVES" & a=$!
  "$HELPER" "$WORK/app" 9 "$SAVES" & b=$!
  wait $a && wait $b
  # Two field ends a memo.
  kept=$(( $(tr -cd '\003' <"$WORK/app/record.txt" | wc -c) / 2 ))
  lost=$(( 2 * SAVES - kept ))
  [ "$lost" -gt 0 ] && losing=$((losing + 1))
  [ "$lost" -gt "$worst" ] && worst=$lost
  echo "run $run: $kept of $((2 * SAVES)) memos kept"
done
echo "$losing of $RUNS runs lost memos; at most $worst of $((2 * SAVES)) in one run"
