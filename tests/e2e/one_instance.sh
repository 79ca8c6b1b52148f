#!/usr/bin/env bash
# A second start in the same folder brings the running copy to the front and
# ends; it never rewrites the record file.
source "$(dirname "$0")/common.sh"
start_x
start_window_manager

start_program
first=$APP_PID
window=$(wait_window Respito)
xdotool windowactivate --sync "$window"
sleep 0.5
xdotool key --delay 100 Tab
xdotool type --delay 60 "Saved by the first copy"
xdotool key --delay 100 Down
sleep 0.5
saved=$(cat "$WORK/app/record.txt")
case "$saved" in *"Saved by the first copy"*) ;; *) fail "the first copy saved nothing" ;; esac

xdotool windowminimize --sync "$window"
sleep 0.5
xdotool search --onlyvisible --name '^Respito$' >/dev/null 2>&1 && fail "the window did not minimise"

(cd "$WORK/app" && timeout 20 ./respito) >"$WORK/second.log" 2>&1 && second=0 || second=$?
[ "$second" -eq 0 ] || fail "the second copy ended with $second: $(cat "$WORK/second.log")"
kill -0 "$first" 2>/dev/null || fail "the first copy is gone"
sleep 0.5
[ "$(xdotool search --onlyvisible --name '^Respito$' | wc -l)" -eq 1 ] || fail "the first copy's window did not come back"
[ "$(cat "$WORK/app/record.txt")" = "$saved" ] || fail "the record file changed"

# The first copy goes on saving, with everything it had.
xdotool windowactivate --sync "$window"
sleep 0.3
xdotool type --delay 60 "Second memo"
xdotool key --delay 100 Down
sleep 0.5
now=$(cat "$WORK/app/record.txt")
case "$now" in *"Saved by the first copy"*"Second memo"* | *"Second memo"*"Saved by the first copy"*) ;;
  *) fail "the record file holds '$now'" ;; esac
echo "1 passed, 0 failed"
