#!/usr/bin/env bash
# A record file that can be neither read nor made stops the start with an
# error box; after OK the program ends with exit code 0 and nothing is emptied.
source "$(dirname "$0")/common.sh"
start_x
start_window_manager

mkdir "$WORK/app/record.txt"
echo "kept" >"$WORK/app/record.txt/inside"
start_program
box=$(wait_window Respito)
# The box is a message box, not the main window: it has no menu and is small.
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$HEIGHT" -lt 300 ] || fail "a window of height $HEIGHT came up, not an error box"
xdotool windowactivate --sync "$box"
xdotool key Return
for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "the program is still running"
wait "$APP_PID" && code=0 || code=$?
APP_PID=
[ "$code" -eq 0 ] || fail "the program ended with $code"
[ "$(cat "$WORK/app/record.txt/inside")" = "kept" ] || fail "the folder in the way was changed"
echo "1 passed, 0 failed"
