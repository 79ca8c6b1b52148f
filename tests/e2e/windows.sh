#!/usr/bin/env bash
# The Windows program under Wine on an X server of its own: a memo typed into
# the grid lands in record.txt beside the executable under the US-English
# regional settings' key; the first start writes its settings to HKCU and
# Setup the Run value; the older program's settings under HKLM are taken over
# at the first start, and with their interval of one minute the notice slides
# up at the bottom right of the work area. Help > Website opens the page in
# the system's browser. The close box asks first, and No keeps the program.
# The older program's memos in the user's VirtualStore are offered at the
# first start without a record file, and copied on Yes.
# windows.sh <deployed program folder> <built locales> <Windows build folder> [folder for screenshots]
set -euo pipefail
DEPLOYED=$(cd "${1:?the deployed program folder}" && pwd)
LOCALES=$(cd "${2:?the folder of the built locales}" && pwd)
BUILD=$(cd "${3:?the Windows build folder}" && pwd)
SHOTS=${4:-}
FIXTURES=$(cd "$(dirname "$0")/../fixtures" && pwd)
# The page Help > Website opens, as the build names it.
WEBSITE=$(sed -n 's/^RESPITO_WEBSITE:STRING=//p' "$BUILD/CMakeCache.txt")
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

WORK=$(mktemp -d /tmp/respito-wine-XXXXXX)
# A prefix of the test's own, kept in the build folder: making one takes half a minute.
export WINEPREFIX=$BUILD/e2e-wineprefix HOME=$BUILD/e2e-wine-home WINEDEBUG=-all
export LOCPATH=$LOCALES LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME"
cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  [ -n "${APP_PID:-}" ] && wait "$APP_PID" 2>/dev/null || true
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$WORK/program.log" ] && tail -n 20 "$WORK/program.log" >&2
  exit 1
}

source "$(dirname "$0")/wine_display.sh"
start_x_server
start_openbox

[ -f "$WINEPREFIX/system.reg" ] || "$WINE" wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
# Settings of an earlier run go; the machine's key is the older program's.
"$WINE" reg delete 'HKCU\Software\Varnholt' /f >/dev/null 2>&1 || true
"$WINE" reg delete 'HKLM\Software\Varnholt' /f >/dev/null 2>&1 || true
"$WINE" reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Daybook /f >/dev/null 2>&1 || true
# Where Windows keeps the older program's writes under Program Files for a
# user without administrator rights; a copy of an earlier run would be offered.
local_app_data=$("$WINE" cmd /c echo '%LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
store=$("$WINE" winepath -u "$local_app_data\\VirtualStore\\Program Files (x86)\\Varnholt\\Daybook" 2>/dev/null | tr -d '\r')
[ -n "$store" ] || fail "no VirtualStore folder for '$local_app_data'"
rm -rf "$store"

mkdir -p "$WORK/Respito Ünïcode"
APP="$WORK/Respito Ünïcode/app"
cp -r "$DEPLOYED" "$APP"

start_program() {
  (cd "$APP" && exec "$WINE" respito.exe) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
}
# Waits for a visible window of this exact name, up to the tenths of a second given.
wait_window() {
  local id
  for _ in $(seq "${2:-600}"); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window named $1"
}
# Ctrl+Q saves and ends the program; Wine's own processes go with the prefix's server.
quit_program() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool key --delay 100 ctrl+q
  for _ in $(seq 200); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end on Ctrl+Q"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
  "$WINESERVER" -w
}
value_of() {
  { "$WINE" reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' | awk -v name="$2" '$1 == name {print $3}'
}
shoot() { [ -z "$SHOTS" ] || import -window root "$SHOTS/$1"; }

# The first start: settings with their defaults under HKCU.
start_program
window=$(wait_window Respito)
sleep 2
delay=$(value_of 'HKCU\Software\Varnholt\Daybook' Delay)
autorun=$(value_of 'HKCU\Software\Varnholt\Daybook' AutoRun)
[ "$delay" = 0x1e ] && [ "$autorun" = 0x1 ] || fail "the first start wrote Delay '$delay', AutoRun '$autorun'"
shoot main-window.png

# The calendar has the focus; the grid comes next, on today's 07:00 slot.
xdotool windowactivate --sync "$window"
xdotool key --delay 150 Tab
xdotool type --delay 80 "Call back Mr Rossi"
xdotool key --delay 150 Down
sleep 1
expected=$(printf '%s 7:00:00 AM\003Call back Mr Rossi\003' "$(date +%-m/%-d/%Y)")
actual=$(cat "$APP/record.txt" 2>/dev/null || true)
[ "$actual" = "$expected" ] || fail "record.txt beside the program holds '$actual', not '$expected'"

# Setup saved with "Set autorun" checked, as the first start shows it,
# names this program in the Run key.
xdotool key --delay 150 ctrl+comma
setup=$(wait_window Setup)
sleep 1
xdotool windowactivate --sync "$setup" 2>/dev/null || true
# Save & Exit has the focus; Enter saves.
sleep 0.5
shoot setup-dialog.png
xdotool key --delay 150 Return
sleep 2
[ "$(value_of 'HKCU\Software\Varnholt\Daybook' AutoRun)" = 0x1 ] || fail "Setup did not save AutoRun 1"
run=$("$WINE" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Daybook 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *Daybook *REG_SZ *//p' || true)
case "$run" in
  *'\app\respito.exe') ;;
  *) fail "the Run value is '$run'" ;;
esac

# Help > Website hands the page to the system's browser: Wine's, here a
# stand-in that notes the address it is given.
printf '#!/bin/sh\necho "$1" >"%s"\n' "$WORK/opened" >"$WORK/browser"
chmod +x "$WORK/browser"
"$WINE" reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ /d "$WORK/browser" /f >/dev/null 2>&1 ||
  fail "reg add failed"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --delay 300 alt+h w
for _ in $(seq 100); do [ -s "$WORK/opened" ] && break; sleep 0.1; done
[ "$(cat "$WORK/opened" 2>/dev/null)" = "${WEBSITE:?}" ] ||
  fail "Help > Website opened '$(cat "$WORK/opened" 2>/dev/null)', not $WEBSITE"

# Output Options' OK writes today's memo to output.txt beside the program
# and says so in a box with the information icon; Enter closes it.
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --delay 300 alt+f o
output=$(wait_window 'Output Options')
sleep 0.5
xdotool windowactivate --sync "$output" 2>/dev/null || true
xdotool key --delay 300 Return
for _ in $(seq 100); do [ -s "$APP/output.txt" ] && break; sleep 0.1; done
grep -q 'Call back Mr Rossi' "$APP/output.txt" 2>/dev/null || fail "Output Options wrote no output.txt beside the program"
sleep 1
shoot message-box-information.png
xdotool key --delay 300 Return
sleep 0.5

# The close box asks, in a box with the question's icon; Escape answers No.
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --delay 300 alt+F4
question=$(wait_window 'Close Application')
sleep 1
shoot message-box.png
xdotool windowactivate --sync "$question" 2>/dev/null || true
xdotool key --delay 300 Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Close Application$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Close Application$' >/dev/null 2>&1 && fail "Escape did not answer the close question"
kill -0 "$APP_PID" 2>/dev/null || fail "No to the close question ended the program"
quit_program "$window"

# The older program's values under HKLM and no key under HKCU: the first start takes them over.
"$WINE" reg delete 'HKCU\Software\Varnholt' /f >/dev/null 2>&1 || true
"$WINE" regedit /S "$("$WINE" winepath -w "$FIXTURES/older-program-hklm.reg" 2>/dev/null | tr -d '\r')"
[ "$(value_of 'HKLM\Software\Varnholt\Daybook' Delay)" = 0x1 ] || fail "regedit did not import the older program's settings"
started=$(date +%s)
start_program
window=$(wait_window Respito)
sleep 2
[ "$(value_of 'HKCU\Software\Varnholt\Daybook' Delay)" = 0x1 ] || fail "the older program's Delay was not taken over"
[ "$(value_of 'HKCU\Software\Varnholt\Daybook' AutoRun)" = 0x0 ] || fail "the older program's AutoRun was not taken over"
notice=$(wait_window 'Break Time' 1200)
waited=$(($(date +%s) - started))
((waited >= 50)) || fail "the notice came after $waited s, before its minute"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$notice")"
# The work area is the whole screen here: no task bar under openbox.
((X + WIDTH <= 1024 && X + WIDTH >= 1024 - 60 && Y + HEIGHT <= 768 && Y + HEIGHT >= 768 - 40)) ||
  fail "the notice stands at $X,$Y, ${WIDTH}x$HEIGHT, not at the bottom right"
# Topmost, but without taking the focus from the work at hand.
[ "$(xdotool getactivewindow 2>/dev/null || true)" != "$notice" ] || fail "the notice took the focus"
shoot break-notice.png
quit_program "$window"

# An upgrade from the older program without administrator rights: its
# memos are in the user's VirtualStore copy of its folder, which the first
# start without a record file offers; Enter (Yes) copies them beside the
# program and leaves the older program's file as it was.
"$WINE" reg delete 'HKCU\Software\Varnholt' /f >/dev/null 2>&1 || true
rm -f "$APP/record.txt"
mkdir -p "$store"
cp "$FIXTURES/older-program-us.txt" "$store/record.txt"
start_program
offer=$(wait_window Respito)
sleep 2
shoot upgrade-offer.png
[ ! -e "$APP/record.txt" ] || fail "record.txt was made before the question was answered"
xdotool windowactivate --sync "$offer" 2>/dev/null || true
xdotool key --delay 150 Return
for _ in $(seq 100); do [ -s "$APP/record.txt" ] && break; sleep 0.1; done
cmp -s "$APP/record.txt" "$FIXTURES/older-program-us.txt" || fail "the older program's memos were not copied beside the program"
cmp -s "$store/record.txt" "$FIXTURES/older-program-us.txt" || fail "the older program's record file changed"
window=$(wait_window Respito)
quit_program "$window"
rm -rf "$store"
echo "Windows end-to-end under $("$WINE" --version): 1 passed, 0 failed"
