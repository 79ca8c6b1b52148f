#!/usr/bin/env bash
# A calendar subscribed to, served over http on this computer: fetched at
# start, its events of today in the "Also today" line as a screen reader
# reads it and its copy kept; started again with the server gone, the copy
# kept shows the same line.
source "$(dirname "$0")/common.sh"
ATSPI="/usr/bin/python3 $(dirname "$0")/atspi.py"
start_x
start_window_manager
start_accessibility
write_settings '"Delay"=dword:0000001e
"AutoRun"=dword:00000000
'
day=$(date +%Y%m%d) next=$(date -d tomorrow +%Y%m%d)
mkdir -p "$WORK/www"
{
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n'
  printf 'BEGIN:VEVENT\r\nUID:standup@test\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:%sT093000\r\nDTEND:%sT094500\r\nSUMMARY:Stand-up\r\nEND:VEVENT\r\n' "$day" "$day"
  printf 'BEGIN:VEVENT\r\nUID:holiday@test\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:%s\r\nDTEND;VALUE=DATE:%s\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\n' "$day" "$next"
  printf 'BEGIN:VEVENT\r\nUID:mail@test\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:%sT090000\r\nDTEND:%sT091500\r\nRRULE:FREQ=DAILY;COUNT=30\r\nSUMMARY:Mail round\r\nEND:VEVENT\r\n' "$day" "$day"
  printf 'END:VCALENDAR\r\n'
} >"$WORK/www/team.ics"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$WORK/www" && exec python3 -m http.server --bind 127.0.0.1 "$port") >"$WORK/http.log" 2>&1 &
HTTP_PID=$!
trap 'kill "$HTTP_PID" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port))" 2>/dev/null && break
  sleep 0.1
done
mkdir -p "$XDG_CONFIG_HOME/respito"
printf '{"subscriptions": ["http://127.0.0.1:%s/team.ics"]}\n' "$port" >"$XDG_CONFIG_HOME/respito/sync.json"

line='^Also today: 09:00 Mail round, 09:30 Stand-up, All day: Holiday$'
start_program
wait_window Respito >/dev/null
$ATSPI label "$line" || fail "the line does not show today's events of the calendar subscribed to"
grep -q 'GET /team.ics' "$WORK/http.log" || fail "the calendar was not fetched"
grep -q 'Stand-up' "$XDG_CONFIG_HOME/respito/subscriptions.json" || fail "no copy of the calendar was kept"
grep -q 'Stand-up' "$WORK/app/record.txt" 2>/dev/null && fail "the calendar's events went into the record file"
stop_program

kill "$HTTP_PID"
wait "$HTTP_PID" 2>/dev/null || true
start_program
wait_window Respito >/dev/null
$ATSPI label "$line" || fail "started without the server, the copy kept does not show"
grep -q 'Stand-up' "$XDG_CONFIG_HOME/respito/subscriptions.json" || fail "the failed fetch took the copy kept away"
echo "PASS"
