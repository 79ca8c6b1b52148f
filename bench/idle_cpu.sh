#!/usr/bin/env bash
# CPU used by Respito over a minute, minimised, while it counts down:
#   bash bench/idle_cpu.sh build/respito build/locales
source "$(dirname "$0")/../tests/e2e/common.sh"
start_x
start_window_manager
start_program
main=$(wait_window Respito)
sleep 2
xdotool windowminimize --sync "$main" 2>/dev/null || xdotool windowminimize "$main"
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
before=$(ticks)
sleep 60
after=$(ticks)
hz=$(getconf CLK_TCK)
echo "CPU over 60 s minimised: $(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN {printf "%.2f", t / hz}') s"
