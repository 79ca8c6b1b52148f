#!/usr/bin/env bash
# A period end while the active window is full screen shows no notice: the
# status bar and the break log say the break is held. When the window leaves
# full screen, the notice comes. The program runs on the test's clock, which
# ends the period once the window is full screen.
source "$(dirname "$0")/common.sh"
ATSPI="/usr/bin/python3 $(dirname "$0")/atspi.py"
unset XDG_SESSION_TYPE
start_x
start_window_manager
start_accessibility
# Holding is off unless the user turns it on.
write_settings '"Delay"=dword:00000001
"AutoRun"=dword:00000000
"HoldBreaks"=dword:00000001
'
start_program_on_test_clock
wait_window Respito >/dev/null

xmessage -title slides "the slides" &
SLIDES_PID=$!
trap 'kill $SLIDES_PID 2>/dev/null || true; cleanup' EXIT
slides=$(wait_window slides)
xdotool windowactivate --sync "$slides" 2>/dev/null || true
wmctrl -i -r "$slides" -b add,fullscreen
full_screen_and_active() {
  xprop -id "$slides" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN &&
    [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" = "$(printf '0x%x' "$slides")" ]
}
for _ in $(seq 100); do full_screen_and_active && break; sleep 0.1; done
full_screen_and_active || fail "the window did not become full screen and active: $(xprop -id "$slides" _NET_WM_STATE)"

log="$WORK/app/breaks.log"
clock_forward 60
held=""
for _ in $(seq 900); do
  xdotool search --onlyvisible --name '^Break Time$' >/dev/null 2>&1 && fail "the notice showed over the full-screen window"
  grep -q ' held (full screen)$' "$log" 2>/dev/null && { held=yes; break; }
  sleep 0.1
done
[ -n "$held" ] || fail "no hold logged within 90 seconds of the period's end"
xdotool search --onlyvisible --name '^Break Time$' >/dev/null 2>&1 && fail "the notice showed while held"
shown=$($ATSPI label '^Break held: full screen$') || { $ATSPI dump >&2 || true; fail "the status bar does not say the break is held"; }
echo "$shown"

wmctrl -i -r "$slides" -b remove,fullscreen
notice=$(wait_notice)
[ -n "$notice" ] || fail "no notice after the window left full screen"
cat "$log"
[ "$(grep -c ' held (full screen)$' "$log")" = 1 ] || fail "the hold is logged more than once"
tail -n 1 "$log" | grep -q ' notice shown$' || fail "the log does not end with the notice shown"

# An active window that goes away is no error that ends the program.
xdotool windowactivate --sync "$slides" 2>/dev/null || true
kill "$SLIDES_PID"
for _ in $(seq 100); do
  [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" != "$(printf '0x%x' "$slides")" ] && break
  sleep 0.1
done
$ATSPI label '.' >/dev/null || true
kill -0 "$APP_PID" 2>/dev/null || { cat "$WORK/program.log" >&2; fail "the program ended when the active window went"; }
echo "1 passed, 0 failed"
