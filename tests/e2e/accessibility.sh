#!/usr/bin/env bash
# A screen reader's view, read from the real accessibility bus, and the whole
# program used from the keyboard alone: a memo typed into the 07:00 slot and
# spoken with its hour, the countdown spoken in words, the view buttons
# pressed by Space, Setup and Output Options opened and left by their keys,
# and the break notice announced as an alert and put away by Escape. The
# program runs on the test's clock, which ends the minute's period when the
# keyboard's round is done.
source "$(dirname "$0")/common.sh"
ATSPI="/usr/bin/python3 $(dirname "$0")/atspi.py"
start_x
start_window_manager
start_accessibility
write_settings '"Delay"=dword:00000001
"AutoRun"=dword:00000000
'
start_program_on_test_clock
window=$(wait_window Respito)
xdotool windowactivate --sync "$window"
sleep 0.5

# From the calendar into the grid's first slot, type, and Enter saves.
xdotool key --delay 150 Tab
xdotool type --delay 40 "Call back Mr Rossi"
xdotool key --delay 150 Return
$ATSPI cell "07:00, Call back Mr Rossi" || fail "the memo's cell does not speak its hour and memo"
grep -q 'Call back Mr Rossi' "$WORK/app/record.txt" || fail "the memo typed was not saved"
$ATSPI status '^Next break in (less than a minute|1 minute)$' || fail "the countdown is not spoken in words"

# Tab leaves the grid for the night view button; Space presses it.
$ATSPI button "Night view" || fail "no Night view button"
xdotool key --delay 300 Tab space
$ATSPI button "Day view" || fail "Space on Night view did not switch the view"
$ATSPI cell "19:00" || fail "the night view's first slot does not speak its hour"
# The focus went to the Day view button: Space goes back.
xdotool key --delay 300 space
$ATSPI button "Night view" || fail "Space on Day view did not switch back"
$ATSPI cell "07:00, Call back Mr Rossi" >/dev/null || fail "the day view did not come back"

# Every command has its key: Setup by Ctrl+comma, Output Options by the File
# menu's mnemonics, each left by Escape.
xdotool key --delay 300 ctrl+comma
wait_window Setup >/dev/null
xdotool key --delay 300 Escape
sleep 0.5
xdotool search --onlyvisible --name '^Setup$' >/dev/null 2>&1 && fail "Escape did not leave Setup"
xdotool windowactivate --sync "$window"
xdotool key --delay 300 alt+f o
wait_window "Output Options" >/dev/null
xdotool key --delay 300 Escape
sleep 0.5
xdotool search --onlyvisible --name '^Output Options$' >/dev/null 2>&1 && fail "Escape did not leave Output Options"

# The notice comes when the minute is over, announced as an alert with its memo.
clock_forward 60
$ATSPI alert "It is your break time!" || fail "the notice is not an alert on the accessibility bus"
# It never takes the focus; Escape in Respito's window puts it away.
notice=$(wait_notice)
[ -n "$notice" ] || fail "no notice window"
xdotool windowactivate --sync "$window"
xdotool key --delay 300 Escape
sleep 0.5
xdotool search --onlyvisible --name '^Break Time$' >/dev/null 2>&1 && fail "Escape did not put the notice away"
echo "1 passed, 0 failed"
