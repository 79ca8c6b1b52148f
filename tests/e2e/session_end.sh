#!/usr/bin/env bash
# The end of the session never loses the slot being typed: SIGTERM (a
# systemd-managed logout), SIGHUP and respito --quit (an installer's
# request) save it and end
# the program with 0, also when the record file cannot be written; a display
# that goes away saves it before Qt ends the program. A copy that cannot
# answer --quit in time makes it fail, and stays.
source "$(dirname "$0")/common.sh"
start_x
start_window_manager
today=$(date +%d/%m/%y)
record="$WORK/app/record.txt"

# Types into the 08:00 slot and leaves the in-place editor open.
type_into_the_grid() {
  start_program
  window=$(wait_window Respito)
  xdotool windowactivate --sync "$window"
  sleep 0.5
  xdotool key --delay 100 Tab Down
  xdotool type --delay 60 "$1"
  sleep 0.5
}

# Waits for the program to end and sets EXIT_CODE.
wait_end() {
  for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$APP_PID" 2>/dev/null; then fail "the program did not end after $1"; fi
  EXIT_CODE=0
  wait "$APP_PID" || EXIT_CODE=$?
  APP_PID=
}

passed=0
for signal in TERM HUP; do
  rm -f "$record"
  type_into_the_grid "typed before SIG$signal"
  kill -s "$signal" "$APP_PID"
  wait_end "SIG$signal"
  [ "$EXIT_CODE" = 0 ] || fail "after SIG$signal the exit code is $EXIT_CODE"
  expected=$(printf '%s 08:00:00\003typed before SIG%s\003' "$today" "$signal")
  [ "$(cat "$record" 2>/dev/null)" = "$expected" ] || fail "after SIG$signal record.txt holds '$(od -c "$record" | head)'"
  passed=$((passed + 1))
done

# Asked by respito --quit, from a command without a display: it waits for
# the running copy to save and end, and says 0.
quit_command() {
  (cd "$WORK/app" && env -u DISPLAY -u XAUTHORITY QT_QPA_PLATFORM=none timeout 60 ./respito --quit) \
    >"$WORK/quit.log" 2>&1 && QUIT_CODE=0 || QUIT_CODE=$?
}
rm -f "$record"
type_into_the_grid "typed before --quit"
quit_command
[ "$QUIT_CODE" = 0 ] || fail "--quit ended with $QUIT_CODE: $(cat "$WORK/quit.log")"
kill -0 "$APP_PID" 2>/dev/null && fail "--quit ended with 0 while the copy still runs"
wait_end "--quit"
[ "$EXIT_CODE" = 0 ] || fail "after --quit the program's exit code is $EXIT_CODE"
expected=$(printf '%s 08:00:00\003typed before --quit\003' "$today")
[ "$(cat "$record" 2>/dev/null)" = "$expected" ] || fail "after --quit record.txt holds '$(od -c "$record" | head)'"
# With no copy running there is nothing to wait for.
quit_command
[ "$QUIT_CODE" = 0 ] && [ ! -s "$WORK/quit.log" ] || fail "--quit without a running copy: $QUIT_CODE, $(cat "$WORK/quit.log")"
passed=$((passed + 1))

# A stopped copy does not quit in time: --quit says so and fails, and the
# copy, going on later, stays rather than follow a request given up on.
rm -f "$record"
type_into_the_grid "typed into a stopped copy"
kill -STOP "$APP_PID"
quit_command
kill -CONT "$APP_PID"
[ "$QUIT_CODE" = 1 ] || fail "--quit to a stopped copy ended with $QUIT_CODE: $(cat "$WORK/quit.log")"
grep -q "did not quit within 10 seconds" "$WORK/quit.log" || fail "--quit to a stopped copy said: $(cat "$WORK/quit.log")"
sleep 2
kill -0 "$APP_PID" 2>/dev/null || fail "the stopped copy quit after --quit had given up"
[ ! -s "$record" ] || fail "the stopped copy saved on a request given up on: '$(od -c "$record" | head)'"
kill -s TERM "$APP_PID"
wait_end "SIGTERM after a late --quit"
passed=$((passed + 1))

# A record file that cannot be written holds up no end of the session: the
# program ends with 0 and keeps the memo for the next start, which offers it
# back once the file can be written (Enter answers Yes).
kept="$XDG_CONFIG_HOME/respito/unsaved-memos.json"
rm -f "$record" "$kept"
: >"$record"
chmod 0444 "$record"
type_into_the_grid "typed into a read-only file"
kill -s TERM "$APP_PID"
wait_end "SIGTERM with a read-only record.txt"
[ "$EXIT_CODE" = 0 ] || fail "with a read-only record.txt the exit code after SIGTERM is $EXIT_CODE"
[ ! -s "$record" ] || fail "the read-only record.txt was written"
grep -q '"text": "typed into a read-only file"' "$kept" 2>/dev/null || fail "the memo was not kept: '$(cat "$kept" 2>/dev/null)'"
chmod 0644 "$record"
start_program
wait_window Respito >/dev/null
expected=$(printf '%s 08:00:00\003typed into a read-only file\003' "$today")
for _ in $(seq 100); do
  [ "$(cat "$record")" = "$expected" ] && break
  xdotool key Return 2>/dev/null || true
  sleep 0.2
done
[ "$(cat "$record")" = "$expected" ] || fail "the next start did not put the kept memo back: '$(od -c "$record" | head)'"
[ ! -e "$kept" ] || fail "the kept memo stayed after it was put back"
kill -s TERM "$APP_PID"
wait_end "SIGTERM after the kept memo was put back"
passed=$((passed + 1))

rm -f "$record"
type_into_the_grid "typed before the display went"
kill "$WM_PID" 2>/dev/null || true
wait "$WM_PID" 2>/dev/null || true
WM_PID=
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=
wait_end "the X server ended"
expected=$(printf '%s 08:00:00\003typed before the display went\003' "$today")
[ "$(cat "$record" 2>/dev/null)" = "$expected" ] || fail "after the display went record.txt holds '$(od -c "$record" | head)'"
passed=$((passed + 1))
echo "$passed passed, 0 failed"
