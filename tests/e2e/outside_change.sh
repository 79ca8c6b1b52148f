#!/usr/bin/env bash
# Another program (a sync tool) replaces record.txt while Respito runs: the
# grid shows its memo, and a memo typed afterwards is saved beside it.
source "$(dirname "$0")/common.sh"
start_x

start_program
window=$(wait_window Respito)
xdotool windowfocus --sync "$window"
sleep 0.5

today=$(date +%d/%m/%y)
theirs=$(printf '%s 10:00:00\003From the laptop\003' "$today")
printf '%s' "$theirs" >"$WORK/app/record.txt.sync"
mv "$WORK/app/record.txt.sync" "$WORK/app/record.txt"
sleep 1.5

# The grid's 10:00 slot shows the other program's memo.
xdotool key --delay 100 Tab Down Down Down F2 ctrl+a ctrl+c Escape
sleep 0.3
shown=$(xclip -o -selection clipboard)
[ "$shown" = "From the laptop" ] || fail "the 10:00 slot shows '$shown'"

# A memo typed into 07:00 is saved with the other program's memo kept.
xdotool key --delay 100 Up Up Up
xdotool type --delay 60 "Typed here"
xdotool key --delay 100 Down
sleep 0.5
expected=$(printf '%s 10:00:00\003From the laptop\003%s 07:00:00\003Typed here\003' "$today" "$today")
actual=$(cat "$WORK/app/record.txt")
[ "$actual" = "$expected" ] || fail "record.txt holds '$(od -c "$WORK/app/record.txt")'"
echo "1 passed, 0 failed"
