#!/usr/bin/env bash
# Idle time is a natural break: with "Reset after idle" at 1 minute and a
# break every 2 minutes, a little over a minute without input and then a move
# of the pointer start the countdown anew. The X server's own idle counter
# tells, on the real clock: the wait is counted from the last input it saw.
source "$(dirname "$0")/common.sh"
start_x
start_window_manager
start_accessibility
write_settings '"Delay"=dword:00000002
"AutoRun"=dword:00000000
"IdleReset"=dword:00000001
'
start_program
wait_window Respito >/dev/null
xdotool mousemove 200 200
last_input=$(date +%s)
sleep 2
[ "$(countdown_seconds)" -le 120 ] || fail "the countdown is longer than the interval"
sleep_until $((last_input + 65))
left=$(countdown_seconds)
[ "$left" -le 60 ] || fail "the countdown started anew without input: $left s left"
xdotool mousemove 300 300 mousemove 320 310
# The countdown is read until it shows the fresh period, for a few seconds.
for _ in $(seq 10); do
  left=$(countdown_seconds)
  [ "$left" -ge 110 ] && break
  sleep 0.3
done
[ "$left" -ge 110 ] || fail "after the idle minute the countdown shows $left s"
echo "1 passed, 0 failed"
