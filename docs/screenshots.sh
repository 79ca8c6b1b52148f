#!/usr/bin/env bash
# Makes the pictures of the README under Xvfb with a window manager:
#   bash docs/screenshots.sh build/respito build/locales
source "$(dirname "$0")/../tests/e2e/common.sh"
OUT=$(cd "$(dirname "$0")" && pwd)
start_x
start_window_manager

today=$(date +%d/%m/%y)
hour=$(date +%H)
# A memo for the present hour, so that the break notice shows it.
printf '%s %s:00:00\003Review the draft of the yearly report and send the comments to Paul before the meeting\003%s 10:00:00\003Team meeting, room 4\003%s 08:00:00\003Call back Mrs Jensen about the invoice\003%s 09:00:00\003Caf\303\251 with Ann\003' \
  "$today" "$hour" "$today" "$today" "$(date -d '-3 days' +%d/%m/%y)" >"$WORK/app/record.txt"
write_settings '"Delay"=dword:00000001
"AutoRun"=dword:00000001
'

start_program
main=$(wait_window Respito)
xdotool windowactivate --sync "$main"
sleep 1
shot() { import -frame -window "$1" "$OUT/$2"; }
shot "$main" main-window.png

escape() { xdotool key --delay 100 Escape; sleep 0.5; }
xdotool key --delay 150 alt+f s
shot "$(wait_window Setup)" setup-dialog.png
escape
xdotool key --delay 150 alt+f o
shot "$(wait_window 'Output Options')" output-options.png
escape
xdotool key --delay 150 alt+h a
shot "$(wait_window About)" about-box.png
escape

xdotool key --delay 150 ctrl+f
find=$(wait_window 'Find Memos')
xdotool type --delay 60 "cafe"
sleep 0.5
shot "$find" find-memos.png
escape
xdotool key --delay 150 F1
shot "$(wait_window 'Respito Help')" manual.png
xdotool key --delay 100 Escape
sleep 0.5

# A double-click on the 08:00 memo opens the memo editor.
left=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
top=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
xdotool mousemove $((left + 150)) $((top + 217)) click --repeat 2 --delay 80 1
shot "$(wait_window Memo)" memo-editor.png
# Escape does nothing in the memo editor; Cancel closes it.
xdotool key --delay 100 alt+c
sleep 0.5

notice=$(wait_notice)
sleep 2
import -window root -crop 360x240+664+528 "$OUT/break-notice.png"
echo "pictures in $OUT"
