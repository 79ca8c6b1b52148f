#!/usr/bin/env bash
# The calendar sync of the built program against a real Radicale: set up
# with --calendar and --user (the password from standard input into a
# keyring of the test's own), a memo sent with --sync, an event of another
# client received, both sides read back (the record file's bytes, --list,
# and the server's events with python3-caldav); then the same with the
# window running, which takes the request, and a server gone.
PEER=${4:?caldav_peer.py}
source "$(dirname "$0")/common.sh"
PY=/usr/bin/python3
export TZ=UTC

# A session bus and an unlocked keyring of the test's own.
mkdir -p "$WORK/bus" "$WORK/radicale"
cat >"$WORK/bus/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=$WORK/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
dbus-daemon --config-file="$WORK/bus/bus.conf" --nofork --print-address=3 3>"$WORK/bus/address" 2>/dev/null &
BUS_PID=$!
for _ in $(seq 100); do [ -s "$WORK/bus/address" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus/address")
printf 'unlock-the-test-keyring' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
KEYRING_PID=$!
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.05
done

# Radicale on a free port of 127.0.0.1, with a storage folder of its own.
PORT=$($PY -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
USER_NAME=alice PASSWORD='correct horse'
printf '%s:%s\n' "$USER_NAME" "$PASSWORD" >"$WORK/radicale/users"
cat >"$WORK/radicale/config" <<CONF
[server]
hosts = 127.0.0.1:$PORT
[auth]
type = htpasswd
htpasswd_filename = $WORK/radicale/users
htpasswd_encryption = plain
delay = 0
[rights]
type = owner_only
[storage]
filesystem_folder = $WORK/radicale/collections
[logging]
level = warning
CONF
start_radicale() {
  HOME="$WORK/radicale" radicale --config "$WORK/radicale/config" >>"$WORK/radicale/log" 2>&1 &
  RADICALE_PID=$!
  for _ in $(seq 100); do
    $PY -c "import socket; socket.create_connection(('127.0.0.1', $PORT), 1)" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "Radicale did not start: $(cat "$WORK/radicale/log")"
}
stop_radicale() {
  kill "$RADICALE_PID" 2>/dev/null || true
  wait "$RADICALE_PID" 2>/dev/null || true
  RADICALE_PID=""
}
finish() {
  [ -z "${RADICALE_PID:-}" ] || stop_radicale
  kill "$KEYRING_PID" 2>/dev/null || true
  cleanup
}
trap finish EXIT
start_radicale
CALENDAR=$($PY "$PEER" make-calendar "http://127.0.0.1:$PORT/" "$USER_NAME" "$PASSWORD" work Work) ||
  fail "python3-caldav made no calendar"
peer() { $PY "$PEER" "$1" "$CALENDAR" "$USER_NAME" "$PASSWORD" "${@:2}"; }

# The command line, without a display.
run() {
  CODE=0
  (cd "$WORK/app" && env -u DISPLAY -u XAUTHORITY timeout 120 ./respito "$@") >"$WORK/out" 2>"$WORK/err" || CODE=$?
  OUT=$(cat "$WORK/out") ERR=$(cat "$WORK/err")
}
expect() {
  local code=$1 out=$2 err=$3
  shift 3
  [ "$CODE" -eq "$code" ] || fail "$*: exit code $CODE, not $code (out: $OUT, err: $ERR)"
  [ -z "$out" ] || grep -qE -- "$out" <<<"$OUT" || fail "$*: standard output '$OUT' lacks /$out/"
  [ -z "$err" ] || grep -qE -- "$err" <<<"$ERR" || fail "$*: standard error '$ERR' lacks /$err/"
}

printf '%s\n' "$PASSWORD" | (cd "$WORK/app" && env -u DISPLAY ./respito --calendar "$CALENDAR" --user "$USER_NAME") \
  >"$WORK/out" 2>&1 || fail "--calendar: $(cat "$WORK/out")"

run --add Standup --at "2027-01-04 10:00"
expect 0 "" "" "--add"
run --sync
expect 0 '^Sync: 1 sent, 0 received, 0 merged, 0 failed$' "" "the first --sync"
[ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "--sync printed $(wc -l <"$WORK/out") lines"
events=$(peer events)
grep -qP '^\S+@respito\tStandup$' <<<"$events" || fail "the server holds: $events"

peer add phone-1 Dentist || fail "python3-caldav added no event"
run --sync
expect 0 '^Sync: 0 sent, 1 received, 0 merged, 0 failed$' "" "the second --sync"
grep -aqF "$(printf '04/01/27 09:00:00\003Dentist\003')" "$WORK/app/record.txt" ||
  fail "record.txt holds $(od -c "$WORK/app/record.txt")"
grep -aqF "$(printf '04/01/27 10:00:00\003Standup\003')" "$WORK/app/record.txt" ||
  fail "record.txt holds $(od -c "$WORK/app/record.txt")"
run --list 2027-01-04
expect 0 "" "" "--list"
grep -qP '^09:00\tDentist$' <<<"$OUT" || fail "--list shows: $OUT"
grep -qP '^10:00\tStandup$' <<<"$OUT" || fail "--list shows: $OUT"
run --sync
expect 0 '^Sync: 0 sent, 0 received, 0 merged, 0 failed$' "" "an idle --sync"
grep -q '"lastResult": "0 sent, 0 received, 0 merged, 0 failed"' "$XDG_CONFIG_HOME/respito/sync.json" ||
  fail "sync.json holds $(cat "$XDG_CONFIG_HOME/respito/sync.json")"

# The window running: --add and --sync go to it.
start_x
start_window_manager
start_program
window=$(wait_window Respito)
run --add Review --at "2027-01-04 11:00"
expect 0 "" "" "--add to the running copy"
run --sync
expect 0 '^Sync: [0-9]+ sent, [0-9]+ received, 0 merged, 0 failed$' "" "--sync by the running copy"
kill -0 "$APP_PID" 2>/dev/null || fail "the running copy is gone: $(cat "$WORK/program.log")"
events=$(peer events)
grep -qP '\tReview$' <<<"$events" || fail "the server holds: $events"
peer change phone-1 "Dentist at 9:30" || fail "python3-caldav changed no event"
run --sync
expect 0 '^Sync: 0 sent, 1 received, 0 merged, 0 failed$' "" "--sync by the running copy, a change on the server"
grep -aqF "$(printf '\003Dentist at 9:30\003')" "$WORK/app/record.txt" ||
  fail "record.txt holds $(od -c "$WORK/app/record.txt")"

# The server gone: said briefly, no message box, the window runs on.
windows_before=$(xdotool search --onlyvisible --name . | wc -l)
stop_radicale
run --sync
expect 1 "" "Calendar sync failed: server not reachable" "--sync with the server gone"
kill -0 "$APP_PID" 2>/dev/null || fail "the running copy is gone: $(cat "$WORK/program.log")"
sleep 1
[ "$(xdotool search --onlyvisible --name . | wc -l)" -eq "$windows_before" ] || fail "a message box opened"
if [ -n "${SHOT:-}" ]; then
  xdotool windowactivate --sync "$window"
  sleep 0.5
  import -window "$window" "$SHOT"
fi
# A server that takes the connection and never answers: quitting does not
# wait for it, and nothing is lost.
$PY -c "
import socket, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', $PORT)); s.listen(8)
held = []
while True:
    held.append(s.accept()[0])
" &
SILENT_PID=$!
sleep 0.5
(cd "$WORK/app" && env -u DISPLAY -u XAUTHORITY timeout 120 ./respito --sync) >"$WORK/hung.out" 2>&1 &
HUNG_PID=$!
sleep 1
run --add "Typed before the end" --at "2027-01-04 12:00"
expect 0 "" "" "--add while a sync hangs"
run --quit
expect 0 "" "" "--quit while a sync hangs"
APP_CODE=0
wait "$APP_PID" || APP_CODE=$?
APP_PID=""
[ "$APP_CODE" -eq 0 ] || fail "the window ended with $APP_CODE: $(cat "$WORK/program.log")"
HUNG_CODE=0
wait "$HUNG_PID" || HUNG_CODE=$?
kill "$SILENT_PID" 2>/dev/null || true
[ "$HUNG_CODE" -eq 1 ] && grep -q "did not answer" "$WORK/hung.out" ||
  fail "--sync to a copy that quit ended with $HUNG_CODE: $(cat "$WORK/hung.out")"
grep -aqF "$(printf '04/01/27 12:00:00\003Typed before the end\003')" "$WORK/app/record.txt" ||
  fail "record.txt holds $(od -c "$WORK/app/record.txt")"
# The memo goes out at the next sync, once the server is back.
start_radicale
run --sync
expect 0 '^Sync: 1 sent, 0 received, 0 merged, 0 failed$' "" "--sync after the server came back"
events=$(peer events)
grep -qP '\tTyped before the end$' <<<"$events" || fail "the server holds: $events"
[ "$(grep -c . <<<"$events")" -eq 4 ] || fail "the server holds other than four events: $events"
echo "calendar sync: all passed"
