#!/usr/bin/env bash
# The command line from Windows' command prompt, under Wine: "respito" in the
# program's folder runs the console companion respito.com, which the prompt
# waits for, so that its words come before the next prompt and ERRORLEVEL is
# its exit code; its text is UTF-8 where the output is redirected and
# reaches a console as the characters themselves; in a console window of
# its own, which "start" makes and which closes with it, they are shown in a
# message box. Without options it starts the window's program and returns
# at once.
# windows_console.sh <deployed program folder> <built locales> <Windows build folder>
set -euo pipefail
DEPLOYED=$(cd "${1:?the deployed program folder}" && pwd)
LOCALES=$(cd "${2:?the folder of the built locales}" && pwd)
BUILD=$(cd "${3:?the Windows build folder}" && pwd)
QT=$BUILD/qt/qt-6.4.2-mingw64
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

WORK=$(mktemp -d /tmp/respito-console-XXXXXX)
export WINEPREFIX=$BUILD/console-wineprefix HOME=$BUILD/console-wine-home WINEDEBUG=-all
export LOCPATH=$LOCALES LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$HOME"
cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# An X server for the one message box below, there before Wine's desktop
# process starts, which keeps the display it started with.
source "$(dirname "$0")/wine_display.sh"
start_x_server
[ -f "$WINEPREFIX/system.reg" ] || "$WINE" wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
# One server for all the prompts below, not one started for each.
"$WINESERVER" -p 2>/dev/null || true
"$WINE" reg delete 'HKCU\Software\Varnholt' /f >/dev/null 2>&1 || true

APP=$WORK/app
cp -r "$DEPLOYED" "$APP"
memos=$(printf '12/16/2026 10:00:00 AM\003Café\003')
printf '%s' "$memos" >"$APP/record.txt"

# What the prompt shows, its line ends and a terminal's controls taken away.
plain() { sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\r//g' "$1"; }
# The line number of the first line holding the text, 0 for none.
line_of() {
  local number
  number=$(grep -n -m1 -F -- "$2" "$1" | cut -d: -f1) || true
  echo "${number:-0}"
}
# expect_before <file> <text> <rc line>: the text is there, before the rc line.
expect_before() {
  local text rc
  text=$(line_of "$1" "$2")
  rc=$(line_of "$1" "$3")
  ((text > 0)) || { cat "$1" >&2; fail "'$2' is missing"; }
  ((rc > 0)) || { cat "$1" >&2; fail "'$3' is missing: ERRORLEVEL was another code"; }
  ((text < rc)) || { cat "$1" >&2; fail "'$2' came after '$3', after the prompt had gone on"; }
}

# A user at the prompt, typing one command after the other: the prompt
# reads them from standard input. A slot with a blank needs quotes, which
# come in through a variable, as Wine would escape them on the command line.
export FILLED='"2026-12-16 10:00"'
printf '%s\r\n' 'respito --list 2026-12-16' 'echo list-rc=%ERRORLEVEL%' \
  'respito --add x --at 2026-12-16' 'echo slot-rc=%ERRORLEVEL%' \
  'respito --add x --at %FILLED%' 'echo filled-rc=%ERRORLEVEL%' \
  'respito --help' 'echo help-rc=%ERRORLEVEL%' 'exit' >"$WORK/typed"
(cd "$APP" && timeout 60 "$WINE" cmd <"$WORK/typed") >"$WORK/prompt.raw" 2>&1 || true
plain "$WORK/prompt.raw" >"$WORK/prompt"
expect_before "$WORK/prompt" "$(printf '10:00\tCafé')" list-rc=0
expect_before "$WORK/prompt" '"2026-12-16" is not a slot written as "2026-12-16 10:00".' slot-rc=2
expect_before "$WORK/prompt" '10:00 already holds a memo; use --replace or --append' filled-rc=1
expect_before "$WORK/prompt" 'Usage: respito [options]' help-rc=0
[ "$(cat "$APP/record.txt")" = "$memos" ] || fail "a refused --add changed record.txt"

# cmd /c with the output redirected to a file: UTF-8 bytes, the listing
# before the rc line.
(cd "$APP" && timeout 60 "$WINE" cmd /c 'respito --list 2026-12-16 & echo rc=%ERRORLEVEL%') >"$WORK/redirected" 2>&1 ||
  true
grep -q "$(printf '^10:00\tCafé\r$')" "$WORK/redirected" || { cat -A "$WORK/redirected" >&2; fail "the redirected listing is not UTF-8"; }
plain "$WORK/redirected" >"$WORK/redirected.plain"
expect_before "$WORK/redirected.plain" "$(printf '10:00\tCafé')" rc=0

# A console: Wine's, on a terminal of its own. The console takes the text as
# characters, whatever its code page, and shows them to the terminal in
# UTF-8; the windowed program, which takes the prompt's console, too.
for program in respito respito.exe; do
  (cd "$APP" && timeout 60 script -qec "$WINE cmd /c '$program --list 2026-12-16 & echo rc=%ERRORLEVEL%'" /dev/null) \
    >"$WORK/console.raw" 2>&1 || true
  plain "$WORK/console.raw" >"$WORK/console"
  expect_before "$WORK/console" 'Café' rc=0
done

# "start /wait" gives the companion a console window of its own, which
# closes with it: what it says is shown in a message box instead, and the
# prompt goes on once it is answered.
(cd "$APP" && exec timeout 60 "$WINE" cmd /c 'start /wait respito --add x --at 2026-12-16 & echo rc=%ERRORLEVEL%') \
  >"$WORK/started" 2>&1 &
PROMPT_PID=$!
box=
for _ in $(seq 150); do
  box=$(xdotool search --onlyvisible --name '^Respito$' 2>/dev/null | head -n 1) || true
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "start /wait respito showed no message"
kill -0 "$PROMPT_PID" 2>/dev/null || fail "the prompt went on before the message was answered"
xdotool windowfocus --sync "$box" key Return
wait "$PROMPT_PID" || true
grep -q '^rc=2' "$WORK/started" || { cat "$WORK/started" >&2; fail "start /wait gave another code than 2"; }
# Without options the companion starts the window's program and returns at
# once; the window, on the offscreen platform here, writes its settings and
# takes the next --add from the prompt over its pipe.
cp "$QT/plugins/platforms/qoffscreen.dll" "$APP/platforms/"
export WINEQT_QPA_PLATFORM=offscreen
(cd "$APP" && timeout 60 "$WINE" cmd /c 'respito & echo window-rc=%ERRORLEVEL%') >"$WORK/window" 2>&1 ||
  fail "the prompt waited for the window"
grep -q '^window-rc=0' "$WORK/window" || { cat "$WORK/window" >&2; fail "starting the window gave another code"; }
for _ in $(seq 200); do
  "$WINE" reg query 'HKCU\Software\Varnholt\Daybook' /v Delay >/dev/null 2>&1 && break
  sleep 0.1
done
"$WINE" reg query 'HKCU\Software\Varnholt\Daybook' /v Delay >/dev/null 2>&1 || fail "the window's program did not start"
# Its process, told from other tests' by the prefix it runs in.
window_running() {
  local pid
  for pid in $(pgrep -x respito.exe); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
window_running || fail "the window's program ended after it started"
export SLOT='"2026-12-16 11:00"'
(cd "$APP" && timeout 60 "$WINE" cmd /c 'respito --add Über --at %SLOT% & echo add-rc=%ERRORLEVEL%') >"$WORK/add" 2>&1 || true
grep -q '^add-rc=0' "$WORK/add" || { cat "$WORK/add" >&2; fail "--add to the running window failed"; }
for _ in $(seq 50); do grep -q 'Über' "$APP/record.txt" && break; sleep 0.1; done
grep -q "$(printf '12/16/2026 11:00:00 AM\003Über\003')" "$APP/record.txt" || fail "the running window did not save the memo"
window_running || fail "the window's program ended, so --add saved the memo itself"
echo "Windows command prompt under $("$WINE" --version): 1 passed, 0 failed"
