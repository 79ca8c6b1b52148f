#!/usr/bin/env bash
# With a panel reserving the right edge of the screen (trayer, a partial
# strut), the notice rests left of it at the bottom of the work area, not
# under it. The hour's memo at 10:00 on the wall clock (faketime) brings the
# notice, sooner than a break would. The program runs on the test's clock,
# moved on to shortly before the hour once its window shows.
source "$(dirname "$0")/common.sh"
start_x
start_window_manager
PANEL=40
AREA="= 0, 0, $((1024 - PANEL)), 768"
PANEL_PID=
trap 'kill $PANEL_PID 2>/dev/null || true; cleanup' EXIT
# A panel started while the window manager is still settling has been seen
# to reserve nothing: it is started again, as the window manager is.
for round in 1 2 3; do
  trayer --edge right --align bottom --widthtype pixel --width 200 --heighttype pixel --height $PANEL \
    --SetDockType true --SetPartialStrut true --expand false >"$WORK/trayer.log" 2>&1 &
  PANEL_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q -- "$AREA" && break 2
    kill -0 "$PANEL_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill "$PANEL_PID" 2>/dev/null || true
  wait "$PANEL_PID" 2>/dev/null || true
  echo "trayer, round $round: $(xprop -root _NET_WORKAREA 2>&1)" >&2
  cat "$WORK/trayer.log" >&2
done
xprop -root _NET_WORKAREA | grep -q -- "$AREA" || fail "the panel reserved no strut at the right: $(xprop -root _NET_WORKAREA)"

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
