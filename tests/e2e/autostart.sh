#!/usr/bin/env bash
# "Set autorun" shows the stored AutoRun, checked at the first start before
# any entry exists; saved checked it writes an entry that a desktop launcher
# starts as the installed program; saved unchecked it removes it.
source "$(dirname "$0")/common.sh"
BUILD=$(cd "${3:?the build folder}" && pwd)
start_x
start_window_manager

PREFIX="$WORK/prefix with blanks"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
installed="$PREFIX/bin/respito"
entry="$XDG_CONFIG_HOME/autostart/Daybook.desktop"

start_installed() {
  (cd "$WORK" && exec "$installed") >"$WORK/program.log" 2>&1 &
  APP_PID=$!
}

save_setup() {  # keys pressed in the Setup dialog before Save & Exit
  local window
  window=$(wait_window Respito)
  xdotool windowactivate --sync "$window"
  sleep 0.5
  xdotool key --delay 150 alt+f s
  wait_window Setup >/dev/null
  sleep 0.3
  [ $# -gt 0 ] && xdotool key --delay 150 "$@"
  xdotool key --delay 150 alt+s
  sleep 0.5
}

start_installed
[ ! -e "$entry" ] || fail "the first start wrote an autostart entry before any save"
save_setup
[ -f "$entry" ] || fail "no autostart entry with the box left as the first start shows it"
grep -q '"AutoRun"=dword:00000001' "$XDG_CONFIG_HOME/respito/registry.reg" || fail "the first save did not keep AutoRun 1"
desktop-file-validate "$entry" || fail "the autostart entry is not valid"
stop_program

gio launch "$entry" >/dev/null 2>&1 &
window=$(wait_window Respito)
pid=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$pid/exe")" = "$installed" ] || fail "the entry started $(readlink "/proc/$pid/exe")"
APP_PID=$pid

# The box shows the stored AutoRun 1: one press clears it; Tab twice from
# Save & Exit reaches the check box.
save_setup Tab Tab space
[ ! -e "$entry" ] || fail "the autostart entry is still there"
grep -q '"AutoRun"=dword:00000000' "$XDG_CONFIG_HOME/respito/registry.reg" || fail "the cleared box did not store AutoRun 0"
echo "1 passed, 0 failed"
