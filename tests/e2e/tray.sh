#!/usr/bin/env bash
# With a real tray host: the icon appears, every mouse button opens its menu,
# minimising leaves only the icon, the icon's Pause Break checks the items of
# both menus, and a double-click on the icon brings the window back.
source "$(dirname "$0")/common.sh"
start_x
start_window_manager
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true --expand false >/dev/null 2>&1 &
TRAYER_PID=$!
trap 'kill $TRAYER_PID 2>/dev/null || true; cleanup' EXIT
sleep 1

start_program
main=$(wait_window Respito)

# The icon is the program's window embedded in the tray host's panel.
icon=""
for _ in $(seq 50); do
  tree=$(xwininfo -root -tree)
  icon=$(awk '/"panel": \("panel" "trayer"\)/ {inpanel=1} inpanel && /\("respito" "respito"\)/ {print $1, $NF; exit}' <<<"$tree")
  [ -n "$icon" ] && break
  sleep 0.1
done
[ -n "$icon" ] || fail "no tray icon"
read -r icon_id icon_at <<<"$icon"
IFS=+ read -r _ icon_x icon_y <<<"$icon_at"
icon_x=$((icon_x + 11)) icon_y=$((icon_y + 11))

left=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
top=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
xdotool windowactivate --sync "$main"
sleep 0.5

# The check mark column of the first item of the File menu, and of the
# Pause Break item of the tray menu.
file_mark() {
  xdotool key --delay 200 alt+f
  sleep 0.5
  import -window root -crop "24x22+$((left + 2))+$((top + 26))" "$WORK/$1.png"
  xdotool key Escape
  sleep 0.3
}
# Presses a mouse button on the icon and prints the menu's window.
open_tray_menu() {
  xdotool mousemove "$icon_x" "$icon_y" click "$1"
  sleep 0.7
  # The menu is the program's other shown window of some size.
  local w info menu=""
  for w in $(xdotool search --class respito); do
    [ "$w" = "$main" ] && continue
    info=$(xwininfo -id "$w")
    case "$info" in *IsViewable*) ;; *) continue ;; esac
    [ "$(awk '/Width:/ {print $2}' <<<"$info")" -ge 100 ] && menu=$w
  done
  [ -n "$menu" ] || fail "the tray menu did not open on button $1"
  echo "$menu"
}
tray_mark() {
  local menu
  menu=$(open_tray_menu 3)
  local mx my
  mx=$(xwininfo -id "$menu" | awk '/Absolute upper-left X/ {print $4}')
  my=$(xwininfo -id "$menu" | awk '/Absolute upper-left Y/ {print $4}')
  import -window root -crop "24x60+$((mx + 2))+$my" "$WORK/$1.png"
  echo "$menu"
}
same() { [ "$(md5sum <"$WORK/$1.png")" = "$(md5sum <"$WORK/$2.png")" ]; }

file_mark file-before
menu=$(tray_mark tray-before)
# Restore, then Pause Break: the separator is passed over.
xdotool key --delay 150 Down Down Return
sleep 0.5
menu=$(tray_mark tray-after)
xdotool key Escape
sleep 0.3
xdotool windowactivate --sync "$main"
sleep 0.3
file_mark file-after
same file-before file-after && fail "the File menu's Pause Break is not checked"
same tray-before tray-after && fail "the tray menu's Pause Break is not checked"

# Every button opens the menu, the middle one too.
for button in 1 2; do
  open_tray_menu "$button" >/dev/null
  xdotool key Escape
  sleep 0.3
done

xdotool windowminimize --sync "$main"
sleep 0.7
xwininfo -id "$main" | grep -q 'IsViewable' && fail "the window is still shown"
xwininfo -id "$icon_id" | grep -q 'IsViewable' || fail "the tray icon is gone"
# Withdrawn, not iconic: nothing is left in a taskbar.
state=$(xprop -id "$main" WM_STATE)
case "$state" in *Iconic* | *Normal*) fail "the window left a taskbar entry: $state" ;; esac

xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
for _ in $(seq 30); do xwininfo -id "$main" | grep -q 'IsViewable' && break; sleep 0.1; done
xwininfo -id "$main" | grep -q 'IsViewable' || fail "a double-click on the icon did not bring the window back"
echo "1 passed, 0 failed"
