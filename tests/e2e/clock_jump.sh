#!/usr/bin/env bash
# A suspend where no logind tells of it: the wall clock jumps 40 minutes
# (faketime, the monotonic clock left alone) and the countdown shows a fresh
# period, never a time gone negative.
source "$(dirname "$0")/common.sh"
start_x
start_accessibility
# Whatever the machine runs, this program sees no logind.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/no-system-bus"
echo "+0" >"$WORK/faketime"
export LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
export FAKETIME_TIMESTAMP_FILE="$WORK/faketime" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1
start_program
unset LD_PRELOAD
wait_window Respito >/dev/null
sleep 12
before=$(countdown_seconds)
[ "$before" -le 1790 ] || fail "the countdown did not run: $before s"
echo "+40m" >"$WORK/faketime"
sleep 3
after=$(countdown_seconds)
[ "$after" -ge 1795 ] || fail "after the clock jumped the countdown shows $after s"
echo "1 passed, 0 failed"
