#!/usr/bin/env bash
# A second start in the same folder, or in another folder whose record.txt
# links to the same file, brings the running copy to the front and ends; it
# never rewrites the record file. A start that finds the file held by a copy
# it cannot reach says so and fails.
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

# Another folder whose record.txt is a link to the same file is the same
# record file.
mkdir "$WORK/other"
cp "$WORK/app/respito" "$WORK/other/respito"
ln -s ../app/record.txt "$WORK/other/record.txt"
xdotool windowminimize --sync "$window"
sleep 0.5
(cd "$WORK/other" && timeout 20 ./respito) >"$WORK/linked.log" 2>&1 && linked=0 || linked=$?
[ "$linked" -eq 0 ] || fail "the start through the linked folder ended with $linked: $(cat "$WORK/linked.log")"
sleep 0.5
[ "$(xdotool search --onlyvisible --name '^Respito$' | wc -l)" -eq 1 ] || fail "the first copy's window did not come back"
[ -L "$WORK/other/record.txt" ] || fail "the link was replaced"
[ "$(cat "$WORK/app/record.txt")" = "$now" ] || fail "the record file changed"

# A copy started with a runtime folder of its own finds the running copy
# through the socket that the lock file names. One on another machine of an
# NFS home cannot reach that socket: as here, where the name is gone, it
# finds the file held and no one to ask.
named=$(cat "$WORK/app/.respito.lock")
[ -S "$named" ] || fail "the lock file names '$named', not the running copy's socket"
: >"$WORK/app/.respito.lock"
mkdir -m 700 "$WORK/runtime2"
(cd "$WORK/app" && XDG_RUNTIME_DIR="$WORK/runtime2" exec ./respito) >"$WORK/third.log" 2>&1 &
third=$!
box=""
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --pid "$third" 2>/dev/null | head -n 1) || true
  [ -n "$box" ] && break
  kill -0 "$third" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$box" ]; then
  kill "$third" 2>/dev/null && fail "the start that cannot reach the running copy runs on, showing nothing"
  fail "the start that cannot reach the running copy ended showing nothing: $(cat "$WORK/third.log")"
fi
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$HEIGHT" -lt 300 ] || fail "a window of height $HEIGHT came up, not a message box"
xdotool windowactivate --sync "$box"
xdotool key Return
wait "$third" && code=0 || code=$?
[ "$code" -eq 1 ] || fail "the start that cannot reach the running copy ended with $code"
printf '%s' "$named" >"$WORK/app/.respito.lock"
kill -0 "$first" 2>/dev/null || fail "the first copy is gone"
[ "$(cat "$WORK/app/record.txt")" = "$now" ] || fail "the record file changed"
echo "1 passed, 0 failed"
