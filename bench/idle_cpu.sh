#!/usr/bin/env bash
# CPU used and wake-ups over a minute each, minimised: Respito while it
# counts down, and the floor program of bench/startup.sh beside it. A
# wake-up is a wait of the main thread's event loop that ended (strace).
#   bash bench/idle_cpu.sh build/respito build/locales
source "$(dirname "$0")/../tests/e2e/common.sh"
start_x
start_window_manager
FLOOR="$(dirname "$PROGRAM")/bench/floor_program"

# Seconds of CPU over 60 s, then wake-ups over 60 s, with the window minimised.
idle_cost() {  # pid window-name
  local window before after woken
  window=$(wait_window "$2")
  sleep 2
  xdotool windowminimize --sync "$window" 2>/dev/null || xdotool windowminimize "$window"
  sleep 5
  before=$(awk '{print $14 + $15}' "/proc/$1/stat")
  sleep 60
  after=$(awk '{print $14 + $15}' "/proc/$1/stat")
  timeout 60 strace -qq -p "$1" -e trace=poll -o "$WORK/trace" >/dev/null 2>&1 || true
  # The event loop waits on several descriptors; each of its waits with a
  # timeout other than 0 that returned is a sleep that ended. Waits on one
  # descriptor are round trips within a wake-up.
  woken=$(grep -cE '^poll\(\[\{[^]]*\}, \{[^]]*\], [0-9]+, (-1|[1-9][0-9]*)\) += ' "$WORK/trace" || true)
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v w="$woken" 'BEGIN {printf "%.2f s of CPU, %d wake-ups", t / hz, w}'
}

start_program
respito=$(idle_cost "$APP_PID" Respito)
stop_program
"$FLOOR" >/dev/null 2>&1 &
FLOOR_PID=$!
floor=$(idle_cost "$FLOOR_PID" Floor)
kill "$FLOOR_PID"
echo "Over 60 s minimised: Respito $respito; floor $floor"
