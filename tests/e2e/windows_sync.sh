#!/usr/bin/env bash
# The calendar sync of the Windows build, under Wine, against a Radicale on
# the host's 127.0.0.1 (Wine shares the host's network): "respito
# --calendar URL --user NAME" from the command prompt with the password on
# standard input keeps it in the Credential Manager, where a second process
# reads it back, and no file of the prefix holds it readable; then one sync
# (sync_once.exe, as the program is set up) sends a memo and takes the
# server's events, one in UTC and one in Europe/Berlin, and a second sync
# takes a change each way. (Radicale adds the zone's VTIMEZONE to an event
# that names its zone alone, so the zone data the program brings is tested
# by SyncEngineTest under Wine, not here.) The server is read with python3-caldav, the memos in
# record.txt's bytes.
# windows_sync.sh <deployed program folder> <built locales> <Windows build folder>
set -euo pipefail
DEPLOYED=$(cd "${1:?the deployed program folder}" && pwd)
LOCALES=$(cd "${2:?the folder of the built locales}" && pwd)
BUILD=$(cd "${3:?the Windows build folder}" && pwd)
PEER=$(cd "$(dirname "$0")/../sync" && pwd)/caldav_peer.py
# Debian's python, which python3-caldav is installed for.
PYTHON=/usr/bin/python3
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

WORK=$(mktemp -d /tmp/respito-wine-sync-XXXXXX)
export WINEPREFIX=$BUILD/sync-wineprefix HOME=$BUILD/sync-wine-home WINEDEBUG=-all
export LOCPATH=$LOCALES LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 TZ=Europe/Berlin
export WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$HOME"
cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  [ -n "${SERVER_PID:-}" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$WORK/server.log" ] && tail -n 20 "$WORK/server.log" >&2
  exit 1
}

# Radicale on a free port, with a user of its own and a fresh storage.
PORT=$("$PYTHON" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
USER_NAME=ann PASSWORD='Wine-Keller 4711 im Rheingau'
printf '%s:%s\n' "$USER_NAME" "$PASSWORD" >"$WORK/users"
cat >"$WORK/config" <<EOF
[server]
hosts = 127.0.0.1:$PORT
[auth]
type = htpasswd
htpasswd_filename = $WORK/users
htpasswd_encryption = plain
delay = 0
[rights]
type = owner_only
[storage]
filesystem_folder = $WORK/collections
[logging]
level = warning
EOF
HOME=$WORK XDG_CONFIG_HOME=$WORK/.config radicale --config "$WORK/config" >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 200); do
  "$PYTHON" -c "import socket; socket.create_connection(('127.0.0.1', $PORT), 1)" 2>/dev/null && break
  kill -0 "$SERVER_PID" 2>/dev/null || fail "Radicale did not start"
  sleep 0.1
done
peer() { "$PYTHON" "$PEER" "$1" "$CALENDAR" "$USER_NAME" "$PASSWORD" "${@:2}"; }
CALENDAR=$("$PYTHON" "$PEER" make-calendar "http://127.0.0.1:$PORT/" "$USER_NAME" "$PASSWORD" work Work) ||
  fail "python3-caldav made no calendar"

[ -f "$WINEPREFIX/system.reg" ] || "$WINE" wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
"$WINESERVER" -p 2>/dev/null || true
"$WINE" reg delete 'HKCU\Software\Varnholt' /f >/dev/null 2>&1 || true
unix_path() { "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
ROAMING=$(unix_path "$("$WINE" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
[ -d "$ROAMING" ] || fail "no roaming folder in the prefix"
rm -rf "$ROAMING/respito"
# Wine keeps the Credential Manager's entries there: none left from a run before.
"$WINE" reg delete 'HKCU\Software\Wine\Credential Manager' /f >/dev/null 2>&1 || true

APP=$WORK/app
# Linked, not copied, where the file system allows: nothing here writes to
# the program's files.
cp -rl "$DEPLOYED" "$APP" 2>/dev/null || { rm -rf "$APP"; cp -r "$DEPLOYED" "$APP"; }
cp -l "$BUILD/tests/sync_once.exe" "$BUILD/tests/ui/SecretsTest.exe" "$BUILD/qt/qt-6.4.2-mingw64/bin/Qt6Test.dll" "$APP/" 2>/dev/null ||
  cp "$BUILD/tests/sync_once.exe" "$BUILD/tests/ui/SecretsTest.exe" "$BUILD/qt/qt-6.4.2-mingw64/bin/Qt6Test.dll" "$APP/"
RECORD=$APP/record.txt
# A memo at 08:00 on 4 January 2027 (07:00 UTC), in the record file beside
# the program, as a portable copy keeps it.
printf '1/4/2027 8:00:00 AM\003Standup\003' >"$RECORD"

# The server's events before the first sync: one at 09:00 UTC (10:00 in
# Berlin), and one at 15:00 in Europe/Berlin.
peer add phone-1@example.org Dentist
peer add-in-zone berlin-1@example.org 'Call Hamburg' Europe/Berlin 20270104T150000

(cd "$APP" && timeout 60 "$WINE" SecretsTest.exe --read "$CALENDAR" "$USER_NAME") >"$WORK/read" 2>&1 &&
  fail "a password was kept before the set-up: $(cat "$WORK/read")"

# The set-up, from the prompt, with the password on standard input.
printf '%s\r\n' "$PASSWORD" >"$WORK/password"
(cd "$APP" && timeout 60 "$WINE" cmd /c "respito --calendar $CALENDAR --user $USER_NAME & echo rc=%ERRORLEVEL%" \
  <"$WORK/password") >"$WORK/setup" 2>&1 || true
grep -aq '^rc=0' "$WORK/setup" || { cat "$WORK/setup" >&2; fail "--calendar failed"; }
grep -aqF "Calendar sync is set up with $CALENDAR for $USER_NAME" "$WORK/setup" ||
  { cat "$WORK/setup" >&2; fail "--calendar did not say so"; }
! grep -aqF "$PASSWORD" "$WORK/setup" || fail "--calendar showed the password"

# A second process, which shares nothing with the first but the prefix,
# reads it from the Credential Manager.
(cd "$APP" && timeout 60 "$WINE" SecretsTest.exe --read "$CALENDAR" "$USER_NAME") >"$WORK/read" 2>"$WORK/read.err" ||
  { cat "$WORK/read.err" >&2; fail "the password could not be read back"; }
[ "$(cat "$WORK/read")" = "$PASSWORD" ] || fail "the Credential Manager gave back '$(cat "$WORK/read")'"
# Kept in the Credential Manager, as the user's entry for the server (in
# Wine, the prefix's registry), and readable nowhere, in UTF-8 or UTF-16.
"$WINE" reg query "HKCU\\Software\\Wine\\Credential Manager\\Generic: $USER_NAME@$CALENDAR" /v Comment 2>/dev/null |
  tr -d '\r' | grep -q 'REG_SZ *QtKeychain$' || fail "the Credential Manager holds no entry for $USER_NAME@$CALENDAR"
# Its registry on disk, as the server writes it at its end.
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -p 2>/dev/null || true
utf16=$(printf '%s' "$PASSWORD" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -s ' \n' ' ' | sed 's/ $//; s/ /\\x/g')
utf8=$(printf '%s' "$PASSWORD" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/ $//; s/ /\\x/g')
# The search finds it where it is: in the server's file and a UTF-16 copy.
iconv -f UTF-8 -t UTF-16LE "$WORK/users" >"$WORK/users.utf16"
LC_ALL=C grep -qaP "$utf8" "$WORK/users" && LC_ALL=C grep -qaP "$utf16" "$WORK/users.utf16" ||
  fail "the search for the password finds nothing"
for pattern in "$utf8" "$utf16"; do
  holding=$(LC_ALL=C grep -rlaP "$pattern" "$WINEPREFIX" "$HOME" "$APP" 2>/dev/null || true)
  [ -z "$holding" ] || fail "the password is readable in: $holding"
done
grep -aqF "$CALENDAR" "$ROAMING/respito/sync.json" || fail "the settings do not name the calendar"

sync_once() {
  (cd "$APP" && timeout 120 "$WINE" sync_once.exe) >"$WORK/sync" 2>&1 || { cat "$WORK/sync" >&2; fail "$1: the sync failed"; }
  grep -aq "^$2 (zone " "$WORK/sync" || { cat "$WORK/sync" >&2; fail "$1: the sync said another result"; }
}
# The record file's bytes, the latest memo first, as the program writes them.
expect_record() {
  local expected
  expected=$(printf -- "$1")  # the memos hold no %
  [ "$(cat "$RECORD")" = "$expected" ] || { od -c "$RECORD" | head -n 20 >&2; fail "$2: record.txt holds other bytes"; }
}
# The lines given, in the order of the server's listings.
sorted_lines() { printf "$@" | LC_ALL=C sort; }
our_uid() { peer events | awk -F'\t' '$2 == "'"$1"'" { print $1 }'; }

sync_once "the first sync" 'sent 1, received 2, merged 0, failed 0'
expect_record '1/4/2027 3:00:00 PM\003Call Hamburg\0031/4/2027 10:00:00 AM\003Dentist\0031/4/2027 8:00:00 AM\003Standup\003' \
  "the first sync"
STANDUP=$(our_uid Standup)
[ -n "$STANDUP" ] || { peer events >&2; fail "the memo did not reach the server"; }
[ "$(peer events | LC_ALL=C sort)" = "$(sorted_lines 'berlin-1@example.org\tCall Hamburg\nphone-1@example.org\tDentist\n%s\tStandup' "$STANDUP")" ] ||
  { peer events >&2; fail "the server holds other events after the first sync"; }
# Each event at its instant, whatever zone Wine names for the host's
# (Europe/Budapest for Berlin's rules) and the server makes of it.
[ "$(peer starts | LC_ALL=C sort)" = "$(sorted_lines 'berlin-1@example.org\t20270104T140000Z\nphone-1@example.org\t20270104T090000Z\n%s\t20270104T070000Z' "$STANDUP")" ] ||
  { peer starts >&2; fail "the events are not at their hours"; }

# A change on each side: the phone moves the dentist's text, the user
# (with the program closed) the standup's.
peer change phone-1@example.org 'Dentist, bring the card'
printf '1/4/2027 3:00:00 PM\003Call Hamburg\0031/4/2027 10:00:00 AM\003Dentist\0031/4/2027 8:00:00 AM\003Standup in room 4\003' \
  >"$RECORD"
sync_once "the second sync" 'sent 1, received 1, merged 0, failed 0'
expect_record '1/4/2027 3:00:00 PM\003Call Hamburg\0031/4/2027 10:00:00 AM\003Dentist, bring the card\0031/4/2027 8:00:00 AM\003Standup in room 4\003' \
  "the second sync"
[ "$(peer events | LC_ALL=C sort)" = "$(sorted_lines 'berlin-1@example.org\tCall Hamburg\nphone-1@example.org\tDentist, bring the card\n%s\tStandup in room 4' "$STANDUP")" ] ||
  { peer events >&2; fail "the server holds other events after the second sync"; }
# Nothing changed: nothing goes either way.
sync_once "the idle sync" 'sent 0, received 0, merged 0, failed 0'
# The server takes another password now: the sync says so, in a line
# without the password, gives 1 and leaves the record file as it was.
printf '%s:%s\n' "$USER_NAME" 'another one' >"$WORK/users"
(cd "$APP" && timeout 120 "$WINE" sync_once.exe) >"$WORK/refused" 2>&1 && { cat "$WORK/refused" >&2; fail "a refused password gave 0"; }
grep -aq 'password refused' "$WORK/refused" || { cat "$WORK/refused" >&2; fail "the refusal did not say why"; }
! grep -aqF "$PASSWORD" "$WORK/refused" || fail "the refusal showed the password"
expect_record '1/4/2027 3:00:00 PM\003Call Hamburg\0031/4/2027 10:00:00 AM\003Dentist, bring the card\0031/4/2027 8:00:00 AM\003Standup in room 4\003' \
  "the refused sync"
echo "Windows calendar sync under $("$WINE" --version) against Radicale $(radicale --version 2>/dev/null | head -n 1): 1 passed, 0 failed"
