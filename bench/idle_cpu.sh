#!/usr/bin/env bash
# CPU used over a minute, minimised: Respito while it counts down, and the
# floor program of bench/startup.sh beside it:
#   bash bench/idle_cpu.sh build/respito build/locales
source "$(dirname "$0")/../tests/e2e/common.sh"
start_x
start_window_manager
FLOOR="$(dirname "$PROGRAM")/bench/floor_program"

# Seconds of CPU the process used over 60 s with its window minimised.
idle_cpu() {  # pid window-name
  local window before after
  window=$(wait_window "$2")
  sleep 2
  xdotool windowminimize --sync "$window" 2>/dev/null || xdotool windowminimize "$window"
  sleep 2
  before=$(awk '{print $14 + $15}' "/proc/$1/stat")
  sleep 60
  after=$(awk '{print $14 + $15}' "/proc/$1/stat")
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f", t / hz}'
}

start_program
respito=$(idle_cpu "$APP_PID" Respito)
stop_program
"$FLOOR" >/dev/null 2>&1 &
FLOOR_PID=$!
floor=$(idle_cpu "$FLOOR_PID" Floor)
kill "$FLOOR_PID"
echo "CPU over 60 s minimised: Respito $respito s, floor $floor s"
