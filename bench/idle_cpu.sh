#!/usr/bin/env bash
# CPU used and wake-ups over a minute, minimised: Respito while it counts
# down, and the floor program of bench/startup.sh beside it. A wake-up is a
# context switch of any of the process's threads.
#   bash bench/idle_cpu.sh build/respito build/locales
source "$(dirname "$0")/../tests/e2e/common.sh"
start_x
start_window_manager
FLOOR="$(dirname "$PROGRAM")/bench/floor_program"

switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }

# Seconds of CPU and wake-ups of the process over 60 s with its window minimised.
idle_cpu() {  # pid window-name
  local window before after woken
  window=$(wait_window "$2")
  sleep 2
  xdotool windowminimize --sync "$window" 2>/dev/null || xdotool windowminimize "$window"
  sleep 5
  before=$(awk '{print $14 + $15}' "/proc/$1/stat")
  woken=$(switches "$1")
  sleep 60
  after=$(awk '{print $14 + $15}' "/proc/$1/stat")
  woken=$(($(switches "$1") - woken))
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v w="$woken" 'BEGIN {printf "%.2f s, %d wake-ups", t / hz, w}'
}

start_program
respito=$(idle_cpu "$APP_PID" Respito)
stop_program
"$FLOOR" >/dev/null 2>&1 &
FLOOR_PID=$!
floor=$(idle_cpu "$FLOOR_PID" Floor)
kill "$FLOOR_PID"
echo "CPU over 60 s minimised: Respito $respito s, floor $floor s"
