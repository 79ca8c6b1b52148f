#!/usr/bin/env bash
# A record file that can be neither read nor made stops the start with an
# error box; after OK the program ends with exit code 1, a failure for
# whoever started it, and nothing is emptied. A socket folder that cannot be
# made is said once, and the program runs, guarded by its lock.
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
[ "$code" -eq 1 ] || fail "the failed start ended with $code"
[ "$(cat "$WORK/app/record.txt/inside")" = "kept" ] || fail "the folder in the way was changed"

rm -r "$WORK/app/record.txt"
unset XDG_RUNTIME_DIR
echo x >"$WORK/blocker"
export XDG_CACHE_HOME="$WORK/blocker/cache"
start_program
wait_window Respito >/dev/null
# The notice is the small one of the program's windows.
box=""
for _ in $(seq 100); do
  for w in $(xdotool search --onlyvisible --name '^Respito$'); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$HEIGHT" -lt 300 ] && box=$w
  done
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "the program came up without a word about the socket"
xdotool windowactivate --sync "$box"
xdotool key Return
for _ in $(seq 50); do
  [ "$(xdotool search --onlyvisible --name '^Respito$' | wc -l)" -eq 1 ] && break
  sleep 0.1
done
main=$(xdotool search --onlyvisible --name '^Respito$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$HEIGHT" -ge 300 ] || fail "no main window after the notice"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
# The lock still refuses a second copy, which says that it cannot reach the first.
(cd "$WORK/app" && exec ./respito) >"$WORK/second.log" 2>&1 &
second=$!
for _ in $(seq 100); do
  [ "$(xdotool search --onlyvisible --name '^Respito$' | wc -l)" -eq 2 ] && break
  sleep 0.1
done
box=$(xdotool search --all --onlyvisible --pid "$second" --name '^Respito$' | head -n 1)
[ -n "$box" ] || fail "the second start showed nothing"
xdotool windowactivate --sync "$box"
sleep 0.5
xdotool key Return
for _ in $(seq 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && { kill "$second"; fail "the second start did not end after its message"; }
wait "$second" && code=0 || code=$?
[ "$code" -eq 1 ] || fail "the second start ended with $code"
kill -0 "$APP_PID" 2>/dev/null || fail "the first copy is gone"
echo "1 passed, 0 failed"
