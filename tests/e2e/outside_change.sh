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

# Changes that come just before a commit: a file renamed over record.txt
# and an append in place, each followed at once by a memo typed and left.
# Every memo that reaches the file shows and survives the saves after it.
printf '%s 17:00:00\003Seventeen\003%s' "$today" "$(cat "$WORK/app/record.txt")" >"$WORK/app/record.txt.sync"
mv "$WORK/app/record.txt.sync" "$WORK/app/record.txt"
xdotool type --delay 60 "Eight"
xdotool key --delay 100 Down
printf '%s 16:00:00\003Sixteen\003' "$today" >>"$WORK/app/record.txt"
xdotool type --delay 60 "Nine"
xdotool key --delay 100 Down
sleep 1.5
xdotool key --delay 100 Down Down Down Down Down Down F2 ctrl+a ctrl+c Escape
sleep 0.3
shown=$(xclip -o -selection clipboard)
[ "$shown" = "Sixteen" ] || fail "the 16:00 slot shows '$shown'"
xdotool key --delay 100 Down F2 ctrl+a ctrl+c Escape
sleep 0.3
shown=$(xclip -o -selection clipboard)
[ "$shown" = "Seventeen" ] || fail "the 17:00 slot shows '$shown'"
xdotool key --delay 100 Down
xdotool type --delay 60 "Eighteen"
xdotool key --delay 100 Up
sleep 0.5
for memo in Seventeen Sixteen "From the laptop" "Typed here" Eight Nine Eighteen; do
  grep -aqF "$(printf '\003%s\003' "$memo")" "$WORK/app/record.txt" || fail "record.txt lost '$memo': $(od -c "$WORK/app/record.txt")"
done
echo "2 passed, 0 failed"
