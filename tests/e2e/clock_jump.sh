#!/usr/bin/env bash
# The night summer time begins, the local time leaps from 02:00 to 03:00
# (faketime in Europe/Berlin, the monotonic and boot-time clocks left alone).
# That hour is no time away from the desk: the countdown goes on as before,
# where counting the leap as an absence would start a fresh period.
source "$(dirname "$0")/common.sh"
start_x
start_accessibility
# Whatever the machine runs, this program sees no logind.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/no-system-bus"
write_settings '"Delay"=dword:0000001e
"AutoRun"=dword:00000000
"IdleReset"=dword:00000005
'
FAKE=(LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 "FAKETIME=@2026-03-29 01:59:45"
  FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=Europe/Berlin)
[ "$(env "${FAKE[@]}" date +%H:%M)" = "01:59" ] || fail "faketime does not take effect"
(cd "$WORK/app" && exec env "${FAKE[@]}" ./respito) >"$WORK/program.log" 2>&1 &
APP_PID=$!
wait_window Respito >/dev/null
# The leap comes 15 seconds after the start.
sleep 25
after=$(countdown_seconds)
[ "$after" -le 1780 ] || fail "the leap to summer time started a fresh period: $after s left"
[ "$after" -ge 1700 ] || fail "the countdown did not count down: $after s left"
echo "1 passed, 0 failed"
