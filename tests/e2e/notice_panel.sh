#!/usr/bin/env bash
# With a panel reserving the right edge of the screen (trayer, a partial
# strut), the notice rests left of it at the bottom of the work area, not
# under it. The hour's memo at 10:00 on the wall clock (faketime) brings the
# notice, sooner than a break would. The program runs on the test's clock,
# moved on to shortly before the hour once its window shows.
source "$(dirname "$0")/common.sh"
start_x
start_window_manager
start_panel right bottom "= 0, 0, $((1024 - PANEL)), 768"

write_settings '"Delay"=dword:0000001e
"AutoRun"=dword:00000000
"HourMemos"=dword:00000001
'
printf '16/12/26 10:00:00\003Team meeting\003' >"$WORK/app/record.txt"
start_program_on_test_clock "2026-12-16 09:59:45"
wait_window Respito >/dev/null
clock_forward 10

notice=$(wait_notice)
[ -n "$notice" ] || fail "no notice when the hour began"
sleep 2  # the slide takes a second
eval "$(xdotool getwindowgeometry --shell "$notice")"
if [ -n "${SCREENSHOT:-}" ]; then import -window root "$SCREENSHOT"; fi
[ $((X + WIDTH + 20)) -eq $((1024 - PANEL)) ] && [ $((Y + HEIGHT)) -eq 768 ] ||
  fail "notice at $X,$Y, $WIDTH x $HEIGHT beside a panel from x=$((1024 - PANEL))"
echo "1 passed, 0 failed"
