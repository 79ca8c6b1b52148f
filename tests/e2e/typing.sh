#!/usr/bin/env bash
# What is typed into the grid is never lost: File > Exit by the keyboard
# saves the slot being typed; a 42,000-character memo clicked twice and left
# is neither cut nor written; Enter saves and the slot stays, so typing on
# replaces the memo just saved and Ctrl+Z brings it back; after an export
# the keyboard focus is back in the main window.
source "$(dirname "$0")/common.sh"
start_x
start_window_manager
today=$(date +%d/%m/%y)
record="$WORK/app/record.txt"

wait_exit() {
  for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || { APP_PID=; return 0; }; sleep 0.1; done
  fail "the program did not end"
}

start_program
window=$(wait_window Respito)
xdotool windowactivate --sync "$window"
sleep 0.5
xdotool key --delay 100 Tab Down
xdotool type --delay 60 "second memo"
xdotool key --delay 200 alt+f x
wait_exit
expected=$(printf '%s 08:00:00\003second memo\003' "$today")
[ "$(cat "$record")" = "$expected" ] || fail "after File > Exit record.txt holds '$(od -c "$record" | head)'"

long=$(head -c 42000 /dev/zero | tr '\0' 'x')
printf '%s 07:00:00\003%s\003' "$today" "$long" >"$record"
before=$(stat -c '%i %s %y' "$record")
start_program
window=$(wait_window Respito)
xdotool windowactivate --sync "$window"
sleep 0.5
# The grid's first row lies under the menu bar at 159 px of the sheet; a
# second click on the current cell opens its editor.
xdotool mousemove --window "$window" 160 197 click 1
sleep 1
xdotool click 1
sleep 1
# The editor that opened holds the whole memo.
xdotool key --delay 100 ctrl+a ctrl+c
sleep 0.3
shown=$(xclip -o -selection clipboard)
[ "${#shown}" -eq 42000 ] || fail "the editor holds ${#shown} characters"
xdotool mousemove --window "$window" 160 266 click 1
sleep 0.5
[ "$(stat -c '%i %s %y' "$record")" = "$before" ] || fail "looking at the long memo wrote the file: $(stat -c %s "$record") bytes"
stop_program

rm -f "$record"
start_program
window=$(wait_window Respito)
xdotool windowactivate --sync "$window"
sleep 0.5
xdotool key --delay 100 Tab
xdotool type --delay 60 "first memo"
xdotool key --delay 200 Return
xdotool type --delay 60 "second"
xdotool key --delay 200 Return
sleep 0.5
expected=$(printf '%s 07:00:00\003second\003' "$today")
[ "$(cat "$record")" = "$expected" ] || fail "after Enter and typing on record.txt holds '$(od -c "$record" | head)'"
xdotool key --delay 200 ctrl+z Down
xdotool type --delay 60 "third"
xdotool key --delay 200 Return
sleep 0.5
expected=$(printf '%s 08:00:00\003third\003%s 07:00:00\003first memo\003' "$today" "$today")
[ "$(cat "$record")" = "$expected" ] || fail "after Ctrl+Z, Down and typing record.txt holds '$(od -c "$record" | head)'"

# Output Options by its key, OK by Enter, the message that follows by Enter:
# the main window has the keyboard again.
xdotool key --delay 300 ctrl+e
wait_window "Output Options" >/dev/null
sleep 0.5
xdotool key --delay 300 Return
sleep 1
xdotool key --delay 300 Return
sleep 1
[ -f "$WORK/app/output.txt" ] || fail "the export wrote no output.txt"
focused=$(xdotool getwindowfocus)
[ "$focused" = "$window" ] || fail "after the export the focus is on window $focused ($(xdotool getwindowname "$focused" 2>/dev/null)), not the main window $window"
echo "4 passed, 0 failed"
