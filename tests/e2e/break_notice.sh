#!/usr/bin/env bash
# With a break interval of one minute, the notice appears at the bottom right
# of the screen about a minute after the start, above another window, and
# a click hides it. The program runs on the test's clock, 45 seconds ahead
# once its window shows: the seconds are counted on the program's clock.
source "$(dirname "$0")/common.sh"
start_x
start_window_manager

write_settings '"Delay"=dword:00000001
"AutoRun"=dword:00000000
'

start_program_on_test_clock
started=$(date +%s)
wait_window Respito >/dev/null
clock_forward 45

# Another window over the bottom right corner, opened after the program.
xmessage -geometry 600x400+424+368 "another window" &
OTHER_PID=$!
trap 'kill $OTHER_PID 2>/dev/null || true; cleanup' EXIT

notice=$(wait_notice)
[ -n "$notice" ] || fail "no notice within 90 seconds"
after=$(( $(date +%s) - started + TEST_CLOCK_MOVED ))
[ "$after" -ge 55 ] && [ "$after" -le 75 ] || fail "the notice came after $after seconds"

sleep 2  # the slide takes a second
eval "$(xdotool getwindowgeometry --shell "$notice")"
[ $((X + WIDTH + 20)) -eq 1024 ] || fail "notice at x=$X, width $WIDTH"
[ $((Y + HEIGHT)) -eq 768 ] || fail "notice at y=$Y, height $HEIGHT"

# The other window is brought to the front; the notice stays above it. The
# window manager lists its windows from the bottom up.
other=$(xdotool search --onlyvisible --name '^xmessage$' | head -n 1)
xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowraise "$other"
sleep 0.5
order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g')
position() { printf '%s\n' "$order" | grep -n -i -x "$(printf '0x%x' "$1")" | cut -d: -f1; }
[ -n "$(position "$notice")" ] && [ -n "$(position "$other")" ] || fail "the windows are not managed: $order"
[ "$(position "$notice")" -gt "$(position "$other")" ] || fail "the notice is below the other window"

if [ -n "${SCREENSHOT:-}" ]; then import -window root "$SCREENSHOT"; fi

xdotool mousemove $((X + 10)) $((Y + 10)) click 1
sleep 0.5
if xdotool search --onlyvisible --name '^Break Time$' >/dev/null 2>&1; then fail "the notice stayed after a click"; fi
echo "1 passed, 0 failed"
