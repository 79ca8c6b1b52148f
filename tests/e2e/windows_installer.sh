#!/usr/bin/env bash
# The Windows installer under Wine, silent as an administrator's script runs
# it: a per-user install under %LOCALAPPDATA%\Programs\Respito holding the
# whole shipped folder, a Start-menu entry and an entry in the list of
# programs; then the uninstaller takes the program away and leaves the
# user's memos and settings. A Respito running from the folder is asked to
# quit first, by the installer and by the uninstaller, and saves the memo
# being typed; one that does not quit stops a silent run with an error. The
# uninstaller removes the start at login of the program it removes, and
# leaves one that starts a copy elsewhere.
# windows_installer.sh <installer> <deployed program folder> <Windows build folder>
set -euo pipefail
INSTALLER=$(realpath "${1:?the installer}")
DEPLOYED=$(cd "${2:?the deployed program folder}" && pwd)
BUILD=$(cd "${3:?the Windows build folder}" && pwd)
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

# A prefix of the test's own, made afresh: an installation of an earlier run
# would hide a missing file.
export WINEPREFIX=$BUILD/installer-wineprefix HOME=$BUILD/installer-wine-home WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX" "$HOME"
mkdir -p "$HOME"
WORK=$(mktemp -d /tmp/respito-installer-XXXXXX)
cleanup() {
  [ -n "${APP_PID:-}" ] && kill -CONT "$APP_PID" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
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
# The running program needs a display: an X server and a window manager of
# the test's own, there before Wine starts its desktop.
source "$(dirname "$0")/wine_display.sh"
start_x_server
start_openbox

"$WINE" wineboot -i >/dev/null 2>&1 || fail "wineboot failed"

unix_path() { "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
LOCAL=$(unix_path "$("$WINE" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
ROAMING=$(unix_path "$("$WINE" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
[ -d "$LOCAL" ] && [ -d "$ROAMING" ] || fail "no user folders in the prefix ($LOCAL, $ROAMING)"
TARGET=$LOCAL/Programs/Respito
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito'

"$WINE" "$INSTALLER" /S || fail "the installer ended with $?"
[ -f "$TARGET/respito.exe" ] || fail "no respito.exe in $TARGET"
missing=$(cd "$DEPLOYED" && find . -type f | while read -r file; do [ -f "$TARGET/$file" ] || echo "$file"; done)
[ -z "$missing" ] || fail "the installation lacks: $missing"
cmp -s "$DEPLOYED/respito.exe" "$TARGET/respito.exe" || fail "the installed respito.exe is not the built one"
[ -f "$TARGET/uninstall.exe" ] || fail "no uninstaller"
[ -f "$ROAMING/Microsoft/Windows/Start Menu/Programs/Respito.lnk" ] || fail "no Start-menu entry"
"$WINE" reg query "$UNINSTALL_KEY" /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ *[0-9.]' ||
  fail "no entry in the list of programs"
echo "installed: $(cd "$TARGET" && find . -type f | wc -l) files in $TARGET"

# The user's memos and settings, as the program keeps them for a per-user install.
mkdir -p "$LOCAL/Respito"
printf '12/16/2026 7:00:00 AM\003kept\003' >"$LOCAL/Respito/record.txt"
for value in Delay=45 AutoRun=0; do
  "$WINE" reg add 'HKCU\Software\Varnholt\Daybook' /v "${value%=*}" /t REG_DWORD /d "${value#*=}" /f >/dev/null 2>&1 ||
    fail "reg add failed"
done

RECORD=$LOCAL/Respito/record.txt
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
ELSEWHERE='C:\Portable\Respito\respito.exe'
run_value() {
  { "$WINE" reg query "$RUN_KEY" /v Daybook 2>/dev/null || true; } | tr -d '\r' | sed -n 's/^ *Daybook *REG_SZ *//p'
}
set_run_value() { "$WINE" reg add "$RUN_KEY" /v Daybook /t REG_SZ /d "$1" /f >/dev/null 2>&1 || fail "reg add failed"; }
holds_memo() { grep -aqF "$(printf '\003%s\003' "$1")" "$RECORD" 2>/dev/null; }

# Starts the installed program and types into today's 07:00 slot, leaving
# the in-place editor open: nothing is saved yet.
start_and_type() {
  (cd "$TARGET" && exec "$WINE" respito.exe) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  local window=
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Respito$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the installed program shows no window"
  sleep 2
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --delay 150 Tab
  xdotool type --delay 80 "$1"
  sleep 1
  ! holds_memo "$1" || fail "the memo being typed was saved before the program was asked to quit"
}
# The program asked to quit has ended, having saved the memo being typed.
has_quit_saving() {
  for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP_PID" 2>/dev/null && fail "$2: the running program did not quit"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
  holds_memo "$1" || fail "$2: the memo being typed was not saved: $(od -c "$RECORD" | head)"
  holds_memo kept || fail "$2: the memo kept before is gone"
}
# The uninstaller copies itself away and runs from there: its end is awaited
# by what it removes.
uninstall() {
  "$WINE" "$TARGET/uninstall.exe" /S || fail "the uninstaller ended with $?"
  for _ in $(seq 300); do [ -e "$TARGET/respito.exe" ] || [ -e "$TARGET" ] || break; sleep 0.1; done
  "$WINESERVER" -w 2>/dev/null || true
  [ ! -e "$TARGET" ] || fail "the program's folder is left: $(ls -A "$TARGET" | tr '\n' ' ')"
  [ ! -e "$ROAMING/Microsoft/Windows/Start Menu/Programs/Respito.lnk" ] || fail "the Start-menu entry is left"
  ! "$WINE" reg query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "the entry in the list of programs is left"
  holds_memo kept || fail "the memos were touched"
  "$WINE" reg query 'HKCU\Software\Varnholt\Daybook' /v Delay 2>/dev/null | tr -d '\r' | grep -q '0x2d' ||
    fail "the settings were removed"
}

# An update over the running program: it quits and saves first. The start
# at login of a portable copy is no business of the installer's.
start_and_type "typed before the update"
set_run_value "$ELSEWHERE"
"$WINE" "$INSTALLER" /S || fail "the installer over a running copy ended with $?"
has_quit_saving "typed before the update" "the installer"
cmp -s "$DEPLOYED/respito.exe" "$TARGET/respito.exe" || fail "the update did not replace respito.exe"
echo "installed over a running copy, which saved its memo and quit"

# Nothing runs; the start at login names a copy elsewhere, and stays.
uninstall
[ "$(run_value)" = "$ELSEWHERE" ] || fail "the uninstaller changed the start at login of another copy: '$(run_value)'"
echo "uninstalled, leaving the memos, the settings and another copy's start at login"

# A running program whose start at login names it: the uninstaller has it
# quit, saving, and removes the start at login along with the program.
"$WINE" "$INSTALLER" /S || fail "the installer ended with $?"
start_and_type "typed before the removal"
set_run_value "$("$WINE" winepath -w "$TARGET/respito.exe" 2>/dev/null | tr -d '\r')"
uninstall
has_quit_saving "typed before the removal" "the uninstaller"
[ -z "$(run_value)" ] || fail "the start at login of the removed program is left: '$(run_value)'"
echo "uninstalled a running copy, which saved its memo and quit; its start at login is gone"

# A copy that cannot answer (stopped here) does not quit: the silent
# installer stops with an error before it changes anything, and the copy,
# going on later, stays rather than quit after the installer gave up.
"$WINE" "$INSTALLER" /S || fail "the installer ended with $?"
start_and_type "typed into a stopped copy"
"$WINE" reg add "$UNINSTALL_KEY" /v DisplayVersion /t REG_SZ /d 0.0.0.1 /f >/dev/null 2>&1 || fail "reg add failed"
kill -STOP "$APP_PID"
code=0
"$WINE" "$INSTALLER" /S || code=$?
kill -CONT "$APP_PID"
[ "$code" -ne 0 ] || fail "the silent installer went on over a copy that did not quit"
"$WINE" reg query "$UNINSTALL_KEY" /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q '0\.0\.0\.1' ||
  fail "the installer that stopped went on installing"
sleep 2
kill -0 "$APP_PID" 2>/dev/null || fail "the copy quit after the installer had given up"
! holds_memo "typed into a stopped copy" || fail "the copy saved on a request its sender had given up"
echo "a copy that did not quit stopped the silent installer with exit code $code"
echo "PASS: installed and uninstalled, also over a running copy, leaving the memos and settings"
