#!/usr/bin/env bash
# At twice the scale on a 1366 x 768 screen with a taskbar at the bottom,
# the main window and Setup are larger than the work area: both are shrunk
# into it, the main window's frame lies above the taskbar, and Setup's
# Save & Exit lies on the screen, where a click on it saves.
source "$(dirname "$0")/common.sh"
ATSPI="/usr/bin/python3 $(dirname "$0")/atspi.py"
SCREEN=1366x768
start_x
start_window_manager
start_accessibility
start_panel bottom right "= 0, 0, 1366, $((768 - PANEL))"

write_settings '"Delay"=dword:0000001e
"AutoRun"=dword:00000000
'
export QT_SCALE_FACTOR=2
start_program

# inside_work_area <what> <window id>: its frame, as the window manager
# drew it, lies inside the work area.
inside_work_area() {
  local what=$1 id=$2 extents left right top bottom
  for _ in $(seq 50); do
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
    [ -n "$extents" ] && break
    sleep 0.1
  done
  IFS=', ' read -r left right top bottom <<<"${extents:-0, 0, 0, 0}"
  # The fit follows the frame once the window manager has drawn it. The
  # client's place on the screen as xwininfo has it: xdotool counts a
  # reparented window's offset in its frame twice.
  local X Y WIDTH HEIGHT
  for _ in $(seq 50); do
    read -r X Y WIDTH HEIGHT <<<"$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
      /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}')"
    [ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] && [ $((X + WIDTH + right)) -le 1366 ] &&
      [ $((Y + HEIGHT + bottom)) -le $((768 - PANEL)) ] && return 0
    sleep 0.1
  done
  fail "$what's frame from $((X - left)),$((Y - top)) to $((X + WIDTH + right)),$((Y + HEIGHT + bottom)) leaves the work area 1366 x $((768 - PANEL))"
}

window=$(wait_window Respito)
inside_work_area "the main window" "$window"
if [ -n "${SCREENSHOT:-}" ]; then import -window root "${SCREENSHOT%.png}-main.png"; fi
xdotool windowactivate --sync "$window"
sleep 0.5
xdotool key --delay 300 ctrl+comma
setup=$(wait_window Setup)
inside_work_area "Setup" "$setup"
read -r bx by bw bh <<<"$($ATSPI extents 'Save & Exit')" || fail "Save & Exit is not showing"
# Qt tells the accessibility bus its own unscaled pixels: the screen's are
# twice as many.
bx=$((bx * QT_SCALE_FACTOR)) by=$((by * QT_SCALE_FACTOR)) bw=$((bw * QT_SCALE_FACTOR)) bh=$((bh * QT_SCALE_FACTOR))
[ "$bx" -ge 0 ] && [ "$by" -ge 0 ] && [ $((bx + bw)) -le 1366 ] && [ $((by + bh)) -le $((768 - PANEL)) ] ||
  fail "Save & Exit at $bx,$by, $bw x $bh leaves the work area"
if [ -n "${SCREENSHOT:-}" ]; then import -window root "$SCREENSHOT"; fi
# Where it shows, a click presses it: Setup saves and closes.
rm -f "$XDG_CONFIG_HOME/respito/registry.reg"
xdotool mousemove --sync $((bx + bw / 2)) $((by + bh / 2)) click 1
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Setup$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Setup$' >/dev/null 2>&1 && fail "a click on Save & Exit left Setup open"
[ -f "$XDG_CONFIG_HOME/respito/registry.reg" ] || fail "a click on Save & Exit saved nothing"
echo "1 passed, 0 failed"
