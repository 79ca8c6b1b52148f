#!/usr/bin/env bash
# With "Show each hour's memo when the hour begins" on, the notice slides up
# when 10:00 begins on the wall clock (faketime), saying the slot and its
# memo in place of the break's text; it is no break, and the log says none.
# The program runs on the test's clock, moved on to shortly before the hour
# once the hour under way has been seen untold.
source "$(dirname "$0")/common.sh"
ATSPI="/usr/bin/python3 $(dirname "$0")/atspi.py"
start_x
start_window_manager
start_accessibility
# Whatever the machine runs, this program sees no logind.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/no-system-bus"
write_settings '"Delay"=dword:0000001e
"AutoRun"=dword:00000000
"HourMemos"=dword:00000001
'
printf '16/12/26 10:00:00\003Team meeting, room 4\00316/12/26 09:00:00\003Earlier\003' >"$WORK/app/record.txt"
start_program_on_test_clock "2026-12-16 09:59:45"
started=$(date +%s)
wait_window Respito >/dev/null
# The hour under way at the start is not told.
sleep 5
[ -z "$(xdotool search --onlyvisible --name '^Break Time$' 2>/dev/null)" ] || fail "a notice came before the hour"
clock_forward 8

notice=$(wait_notice)
[ -n "$notice" ] || fail "no notice when the hour began"
after=$(( $(date +%s) - started + TEST_CLOCK_MOVED ))
[ "$after" -ge 12 ] && [ "$after" -le 30 ] || fail "the notice came $after seconds after the start, not at 10:00"
$ATSPI alert "10:00 Team meeting, room 4" >/dev/null || fail "the notice does not say the hour's memo"
sleep 2  # the slide takes a second
eval "$(xdotool getwindowgeometry --shell "$notice")"
[ $((X + WIDTH + 20)) -eq 1024 ] && [ $((Y + HEIGHT)) -eq 768 ] || fail "notice at $X,$Y, $WIDTH x $HEIGHT"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 20)) click 1
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^Break Time$' 2>/dev/null)" ] || fail "a click did not hide the notice"
if [ -e "$WORK/app/breaks.log" ] && grep -q notice "$WORK/app/breaks.log"; then
  fail "the hour's memo went into the break log: $(cat "$WORK/app/breaks.log")"
fi
echo "1 passed, 0 failed"
