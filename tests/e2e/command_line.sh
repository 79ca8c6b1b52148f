#!/usr/bin/env bash
# --add while Respito runs: the running copy saves the memo and its grid
# shows it at once, with no display for the command. Without a running copy
# the memo is saved and no window opens.
source "$(dirname "$0")/common.sh"
start_x
start_window_manager

start_program
window=$(wait_window Respito)
xdotool windowactivate --sync "$window"
sleep 0.5

today=$(date +%F)
add() {
  (cd "$WORK/app" && env -u DISPLAY -u XAUTHORITY QT_QPA_PLATFORM=none timeout 30 ./respito --add "$@") \
    >"$WORK/add.log" 2>&1 && code=0 || code=$?
  [ "$code" -eq 0 ] || fail "--add $* ended with $code: $(cat "$WORK/add.log")"
}
# The memo of the grid's current slot as it shows, read through the clipboard.
slot() {
  xdotool windowactivate --sync "$window"
  sleep 0.3
  xdotool key --delay 100 F2 ctrl+a ctrl+c Escape
  sleep 0.3
  xclip -o -selection clipboard
}

add "Handed over" --at "$today 10:00"
grep -aqF "$(printf '\003Handed over\003')" "$WORK/app/record.txt" || fail "record.txt holds $(od -c "$WORK/app/record.txt")"
kill -0 "$APP_PID" 2>/dev/null || fail "the running copy is gone"
xdotool key --delay 100 Tab Down Down Down
shown=$(slot)
[ "$shown" = "Handed over" ] || fail "the 10:00 slot shows '$shown'"

add "Second line" --append --at "$today 10:00"
grep -aqF "$(printf '\003Handed over\r\nSecond line\003')" "$WORK/app/record.txt" ||
  fail "record.txt holds $(od -c "$WORK/app/record.txt")"
shown=$(slot)
[ "$shown" = "$(printf 'Handed over\nSecond line')" ] || fail "the 10:00 slot shows '$shown'"
[ "$(xdotool search --onlyvisible --name '^Respito$' | wc -l)" -eq 1 ] || fail "another window came up"

# --add alone into the filled slot: the running copy refuses, and says why.
(cd "$WORK/app" && env -u DISPLAY -u XAUTHORITY QT_QPA_PLATFORM=none timeout 30 ./respito --add "Not this" \
  --at "$today 10:00") >"$WORK/refused.log" 2>&1 && code=0 || code=$?
[ "$code" -eq 1 ] || fail "--add into a filled slot ended with $code: $(cat "$WORK/refused.log")"
[ "$(cat "$WORK/refused.log")" = "respito: 10:00 already holds a memo; use --replace or --append" ] ||
  fail "--add into a filled slot said: $(cat "$WORK/refused.log")"
grep -aq "Not this" "$WORK/app/record.txt" && fail "the running copy replaced the memo unasked"
shown=$(slot)
[ "$shown" = "$(printf 'Handed over\nSecond line')" ] || fail "after the refusal the 10:00 slot shows '$shown'"

# From cron, a timer or ssh: no XDG_RUNTIME_DIR, nothing of the session but
# HOME and PATH. The running copy is still found and takes the memo.
(cd "$WORK/app" && env -i HOME="$HOME" PATH="$PATH" timeout 30 ./respito --add "From cron" --at "$today 09:00") \
  >"$WORK/cron.log" 2>&1 && code=0 || code=$?
[ "$code" -eq 0 ] || fail "--add from a bare environment ended with $code: $(cat "$WORK/cron.log")"
xdotool key --delay 100 Up
shown=$(slot)
[ "$shown" = "From cron" ] || fail "the 09:00 slot shows '$shown'"

# A copy that is stopped cannot answer in time: the command says the memo
# was not saved, and the copy, going on later, drops the request rather than
# apply what its sender reported as failed.
kill -STOP "$APP_PID"
(cd "$WORK/app" && env -u DISPLAY -u XAUTHORITY QT_QPA_PLATFORM=none timeout 60 ./respito --add "Late line" --append \
  --at "$today 10:00") >"$WORK/late.log" 2>&1 && code=0 || code=$?
kill -CONT "$APP_PID"
[ "$code" -eq 1 ] || fail "--add to a stopped copy ended with $code: $(cat "$WORK/late.log")"
grep -q "not saved" "$WORK/late.log" || fail "--add to a stopped copy said: $(cat "$WORK/late.log")"
add "After the pause" --at "$today 12:00"
grep -aq "Late line" "$WORK/app/record.txt" && fail "the stopped copy applied the request its sender gave up on"

# The running copy ends; the next memo is saved by the command alone.
stop_program
add "Without a window" --at "$today 11:00"
grep -aqF "$(printf '\003Without a window\003')" "$WORK/app/record.txt" ||
  fail "record.txt holds $(od -c "$WORK/app/record.txt")"
grep -aqF "$(printf '\003Handed over\r\nSecond line\003')" "$WORK/app/record.txt" || fail "the earlier memo was lost"
[ -z "$(xdotool search --onlyvisible --name '^Respito$' 2>/dev/null)" ] || fail "a window opened"
echo "5 passed, 0 failed"
