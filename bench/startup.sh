#!/usr/bin/env bash
# Start-up time, memory and idle CPU of Respito, each against the floor: the
# smallest Qt 6 program with a main window, a calendar and a 12 x 2 grid,
# measured in the same run on the same X server.
#   bash bench/startup.sh build [rounds]
set -euo pipefail
BUILD=$(cd "${1:?the build folder}" && pwd)
ROUNDS=${2:-7}
source "$(dirname "$0")/../tests/e2e/common.sh" "$BUILD/respito" "$BUILD/locales"
start_x
cp "$BUILD/bench/floor_program" "$WORK/app/floor"

# Milliseconds from the start until the first window is mapped, watched on
# the root window's events, and the resident memory 1.5 s later in kB.
time_to_window() {
  local program=$1 folder=$2 events=$WORK/events start now
  : >"$events"
  xev -root -event substructure >"$events" 2>/dev/null &
  local watcher=$!
  sleep 0.3
  start=$(date +%s%N)
  (cd "$folder" && exec "$program") >/dev/null 2>&1 &
  local pid=$!
  until grep -q MapNotify "$events"; do sleep 0.002; done
  now=$(date +%s%N)
  sleep 1.5
  local rss
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid" "$watcher" 2>/dev/null || true
  wait "$pid" "$watcher" 2>/dev/null || true
  echo "$(((now - start) / 1000000)) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

measure() {  # program folder -> "median-ms median-rss-kB"
  local times=() rss=() i ms kb
  for i in $(seq "$ROUNDS"); do
    read -r ms kb < <(time_to_window "$1" "$2")
    times+=("$ms")
    rss+=("$kb")
  done
  echo "$(printf '%s\n' "${times[@]}" | median) $(printf '%s\n' "${rss[@]}" | median)"
}

mkdir -p "$WORK/big"
cp "$WORK/app/respito" "$WORK/big/respito"
awk 'BEGIN {
  for (d = 0; d < 8334; d++) for (h = 18; h >= 7; h--) {
    t = 1765843200 - d * 86400
    printf "%s %02d:00:00\003Call back Mrs Jensen about the invoice\003", strftime("%d/%m/%y", t), h
  }
}' >"$WORK/big/record.txt"

read -r floor_ms floor_rss < <(measure ./floor "$WORK/app")
read -r empty_ms empty_rss < <(measure ./respito "$WORK/app")
read -r big_ms big_rss < <(measure ./respito "$WORK/big")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "rounds: $ROUNDS (medians)"
printf '%-34s %8s %10s\n' "" "start ms" "RSS kB"
printf '%-34s %8s %10s\n' "floor" "$floor_ms" "$floor_rss"
printf '%-34s %8s %10s   (x%s, x%s)\n' "Respito, empty record file" "$empty_ms" "$empty_rss" \
  "$(ratio "$empty_ms" "$floor_ms")" "$(ratio "$empty_rss" "$floor_rss")"
printf '%-34s %8s %10s   (x%s, x%s)\n' "Respito, 100,008 memos" "$big_ms" "$big_rss" \
  "$(ratio "$big_ms" "$floor_ms")" "$(ratio "$big_rss" "$floor_rss")"
