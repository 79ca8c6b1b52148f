#!/usr/bin/env bash
# A memo typed into the 07:00 slot of today is in the record file, byte for
# byte, and in the grid again after a restart.
source "$(dirname "$0")/common.sh"
start_x

start_program
window=$(wait_window Respito)
xdotool windowfocus --sync "$window"
sleep 0.5
# The calendar has the focus; the grid comes next, on today's 07:00 slot.
# Typing opens the slot's editor; what is typed is saved by the next move.
xdotool key --delay 100 Tab
xdotool type --delay 60 "Call back Mr Rossi"
xdotool key --delay 100 Down
sleep 0.5

expected=$(printf '%s 07:00:00\003Call back Mr Rossi\003' "$(date +%d/%m/%y)")
actual=$(cat "$WORK/app/record.txt")
[ "$actual" = "$expected" ] || fail "record.txt holds '$(od -c "$WORK/app/record.txt")'"

stop_program
start_program
window=$(wait_window Respito)
xdotool windowfocus --sync "$window"
sleep 0.5
# Open the in-place editor of the 07:00 slot and copy what it shows.
xdotool key --delay 100 Tab F2 ctrl+a ctrl+c
sleep 0.3
shown=$(xclip -o -selection clipboard)
[ "$shown" = "Call back Mr Rossi" ] || fail "the grid shows '$shown' after the restart"
echo "1 passed, 0 failed"
