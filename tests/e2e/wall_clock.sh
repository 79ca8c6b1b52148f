#!/usr/bin/env bash
# The wall clock moved by faketime while the monotonic and boot-time clocks
# run on, as a suspend and a time correction look to the program: the hour's
# memo is not told again when the clock steps back across the hour, and
# "Until Tomorrow" ends when the machine wakes the next morning.
source "$(dirname "$0")/common.sh"
ATSPI="/usr/bin/python3 $(dirname "$0")/atspi.py"
start_x
start_window_manager
start_accessibility
# Whatever the machine runs, this program sees no logind.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/no-system-bus"
write_settings '"Delay"=dword:0000001e
"AutoRun"=dword:00000000
"IdleReset"=dword:00000000
"HourMemos"=dword:00000001
'
printf '16/12/26 18:00:00\003Team meeting, room 4\003' >"$WORK/app/record.txt"
# The offset from the real clock, in seconds, read again at every look.
CLOCK_FILE="$WORK/faketime"
offset=$(($(date -d '2026-12-16 17:59:50' +%s) - $(date +%s)))
set_offset() { printf '%+d\n' "$1" >"$CLOCK_FILE"; }
set_offset "$offset"
FAKE=(LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 FAKETIME_TIMESTAMP_FILE="$CLOCK_FILE"
  FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1)
[ "$(env "${FAKE[@]}" date +%H:%M)" = "17:59" ] || fail "faketime does not take effect"
(cd "$WORK/app" && exec env "${FAKE[@]}" ./respito) >"$WORK/program.log" 2>&1 &
APP_PID=$!
main=$(wait_window Respito)

notice=$(wait_notice)
[ -n "$notice" ] || fail "no notice when 18:00 began"
$ATSPI alert "18:00 Team meeting, room 4" >/dev/null || fail "the notice does not say the hour's memo"
sleep 2  # the slide takes a second
eval "$(xdotool getwindowgeometry --shell "$notice")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 20)) click 1
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^Break Time$' 2>/dev/null)" ] || fail "a click did not hide the notice"

# A correction sets the clock back across 18:00; the hour comes again.
now=$(env "${FAKE[@]}" date +%s)
offset=$((offset - (now - $(date -d '2026-12-16 17:59:56' +%s))))
set_offset "$offset"
# Looked at until five seconds into the hour once more.
for _ in $(seq 300); do
  [ "$(env "${FAKE[@]}" date +%H%M%S)" -lt 180005 ] || break
  [ -z "$(xdotool search --onlyvisible --name '^Break Time$' 2>/dev/null)" ] || fail "18:00 was told again"
  sleep 0.1
done
sleep 1
[ -z "$(xdotool search --onlyvisible --name '^Break Time$' 2>/dev/null)" ] || fail "18:00 was told again"
[ "$(env "${FAKE[@]}" date +%H:%M)" = "18:00" ] || fail "the clock did not step back and on: $(env "${FAKE[@]}" date)"

# File → Pause for → Until Tomorrow, from the keyboard: to midnight.
xdotool windowactivate --sync "$main"
xdotool key --delay 300 alt+f Down Right Down Down Down Return
shown=$($ATSPI label '^Breaks paused for') || { $ATSPI dump >&2; fail "Until Tomorrow did not pause"; }
echo "$shown"
grep -qE '^Breaks paused for 3[45][0-9] more minutes$' <<<"$shown" || fail "the pause until midnight reads $shown"
# Asleep until 08:00 the next morning: the monotonic clock stood still.
set_offset $((offset + 14 * 3600))
shown=$($ATSPI label '^Next break in') || { $ATSPI dump >&2; fail "the pause until tomorrow went on after the night"; }
echo "$shown"
echo "1 passed, 0 failed"
