#!/usr/bin/env bash
# The notice put off from its own button, pressed through the accessibility
# bus as a screen reader's user presses it: it hides, the countdown reads
# the five minutes of the postponement, and the break log says so. The
# program runs on the test's clock: its minutes pass when the test says.
source "$(dirname "$0")/common.sh"
ATSPI="/usr/bin/python3 $(dirname "$0")/atspi.py"
start_x
start_window_manager
start_accessibility
write_settings '"Delay"=dword:00000001
"AutoRun"=dword:00000000
'
start_program_on_test_clock
wait_window Respito >/dev/null

clock_forward 60
notice=$(wait_notice)
[ -n "$notice" ] || fail "no notice when the minute was over"
sleep 2  # the slide takes a second
$ATSPI press "5 Minutes Later" || { $ATSPI dump >&2 || true; fail "no 5 Minutes Later button to press"; }
sleep 0.5
xdotool search --onlyvisible --name '^Break Time$' >/dev/null 2>&1 && fail "the notice stayed after 5 Minutes Later"

shown=$($ATSPI status '^Break postponed for 4 more minutes$') || fail "the countdown does not say the postponement"
echo "$shown"
grep -q 'Break postponed: 00:04:5[0-9]' <<<"$shown" || fail "the countdown reads $shown"

log="$WORK/app/breaks.log"
[ -f "$log" ] || fail "no break log beside the record file"
cat "$log"
grep -q '^[0-9-]*T[0-9:]*[+-][0-9:]* notice shown$' "$log" || fail "the log lacks the notice shown"
grep -q '^[0-9-]*T[0-9:]*[+-][0-9:]* postponed 5 min$' "$log" || fail "the log lacks the postponement"

# A period end during the postponement shows nothing. The countdown on a
# minute less tells that the program has seen the clock move on.
clock_forward 62
$ATSPI status '^Break postponed for 3 more minutes$' || fail "the postponement did not run on with the clock"
sleep 1
xdotool search --onlyvisible --name '^Break Time$' >/dev/null 2>&1 && fail "a period end showed the notice while postponed"
echo "1 passed, 0 failed"
