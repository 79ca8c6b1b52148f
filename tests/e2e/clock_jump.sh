#!/usr/bin/env bash
# The night summer time begins, the local time leaps from 02:00 to 03:00
# (faketime in Europe/Berlin; the monotonic and boot-time clocks keep pace
# with the wall clock, which runs on through the leap without a step).
# That hour is no time away from the desk: the countdown goes on as before,
# where counting the leap as an absence would start a fresh period. The
# program runs on the test's clock, moved on by ten seconds once its window
# shows; the leap itself comes as the clock runs.
source "$(dirname "$0")/common.sh"
start_x
start_accessibility
# Whatever the machine runs, this program sees no logind.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/no-system-bus"
write_settings '"Delay"=dword:0000001e
"AutoRun"=dword:00000000
"IdleReset"=dword:00000005
'
export TZ=Europe/Berlin
start_program_on_test_clock "2026-03-29 01:59:45"
started=$(date +%s)
[ "$(env "${TEST_CLOCK_ENV[@]}" date +%H:%M)" = "01:59" ] || fail "the test's clock is not at 01:59"
wait_window Respito >/dev/null
clock_forward 10
# The leap comes 15 seconds after the start; the countdown is read 25 seconds
# after the start on the program's clock.
sleep_until $((started + 25 - TEST_CLOCK_MOVED))
after=$(countdown_seconds)
[ "$after" -le 1780 ] || fail "the leap to summer time started a fresh period: $after s left"
[ "$after" -ge 1700 ] || fail "the countdown did not count down: $after s left"
echo "1 passed, 0 failed"
