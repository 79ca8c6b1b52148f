#!/usr/bin/env bash
# Makes the pictures of the README under Xvfb with a window manager:
#   bash docs/screenshots.sh build/respito build/locales [de]
# With "de" the German interface is taken, under de_DE, into docs/de/.
source "$(dirname "$0")/../tests/e2e/common.sh"
OUT=$(cd "$(dirname "$0")" && pwd)
start_x
start_window_manager

# Window names and menu keys of the language taken.
if [ "${3:-}" = de ]; then
  unset LC_ALL
  export LANG=de_DE.UTF-8
  OUT="$OUT/de"
  mkdir -p "$OUT"
  today=$(date +%d.%m.%Y) day3=$(date -d '-3 days' +%d.%m.%Y)
  SETUP=Einstellungen OUTPUT=Ausgabeoptionen ABOUT="Über Respito" FIND="Notizen suchen" HELP=Respito-Hilfe MEMO=Notiz NOTICE=Pausenzeit STATS=Pausenstatistik
  SYNC=Kalenderabgleich SYNC_KEYS="alt+d k"
  SETUP_KEYS="alt+d e" OUTPUT_KEYS="alt+d a" ABOUT_KEYS="alt+h b" CANCEL_KEY=alt+a FILE_KEY=alt+d
else
  today=$(date +%d/%m/%y) day3=$(date -d '-3 days' +%d/%m/%y)
  SETUP=Setup OUTPUT="Output Options" ABOUT=About FIND="Find Memos" HELP="Respito Help" MEMO=Memo NOTICE="Break Time" STATS="Break Statistics"
  SYNC="Calendar Sync" SYNC_KEYS="alt+f c"
  SETUP_KEYS="alt+f s" OUTPUT_KEYS="alt+f o" ABOUT_KEYS="alt+h a" CANCEL_KEY=alt+c FILE_KEY=alt+f
fi
hour=$(date +%H)
# A memo for the present hour, so that the break notice shows it.
printf '%s %s:00:00\003Review the draft of the yearly report and send the comments to Paul before the meeting\003%s 10:00:00\003Team meeting, room 4\003%s 08:00:00\003Call back Mrs Jensen about the invoice\003%s 09:00:00\003Caf\303\251 with Ann\003' \
  "$today" "$hour" "$today" "$today" "$day3" >"$WORK/app/record.txt"
# A week of the break log up to today, for the statistics window.
monday=$(date -d "-$(( $(date +%u) - 1 )) days" +%F)
offset=$(date +%:z)
for day in $(seq 0 $(( $(date +%u) - 1 ))); do
  d=$(date -d "$monday +$day days" +%F)
  for at in 08:55 10:25 11:50 13:40 15:10 16:45; do printf '%sT%s:00%s notice shown\n' "$d" "$at" "$offset"; done
  for at in 08:56 10:31 13:41 16:47; do printf '%sT%s:00%s notice clicked\n' "$d" "$at" "$offset"; done
  for at in 11:51 15:11; do printf '%sT%s:00%s postponed %s min\n' "$d" "$at" "$offset" $(( 5 + 5 * (day % 2) )); done
  if [ $(( day % 2 )) = 0 ]; then printf '%sT12:30:00%s away 35 min\n' "$d" "$offset"; fi
done | sort >"$WORK/app/breaks.log"
write_settings '"Delay"=dword:00000001
"AutoRun"=dword:00000001
'

start_program
main=$(wait_window Respito)
xdotool windowactivate --sync "$main"
sleep 1
shot() { import -frame -window "$1" "$OUT/$2"; }
shot "$main" main-window.png
left=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
top=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
# The File menu open over the window, with its keys.
xdotool key --delay 150 $FILE_KEY
sleep 0.7
import -window root -crop "300x300+$((left - 1))+$((top - 25))" "$OUT/file-menu.png"
xdotool key --delay 100 Escape Escape
sleep 0.3

escape() { xdotool key --delay 100 Escape; sleep 0.5; }
xdotool key --delay 150 $SETUP_KEYS
shot "$(wait_window "$SETUP")" setup-dialog.png
escape
xdotool key --delay 150 $SYNC_KEYS
shot "$(wait_window "$SYNC")" sync-dialog.png
escape
xdotool key --delay 150 $OUTPUT_KEYS
shot "$(wait_window "$OUTPUT")" output-options.png
escape
xdotool key --delay 150 $ABOUT_KEYS
shot "$(wait_window "$ABOUT")" about-box.png
escape

xdotool key --delay 150 ctrl+f
find=$(wait_window "$FIND")
xdotool type --delay 60 "cafe"
sleep 0.5
shot "$find" find-memos.png
escape
xdotool key --delay 150 F1
shot "$(wait_window "$HELP")" manual.png
xdotool key --delay 100 Escape
sleep 0.5

# A double-click on the 08:00 memo opens the memo editor.
xdotool mousemove $((left + 150)) $((top + 217)) click --repeat 2 --delay 80 1
shot "$(wait_window "$MEMO")" memo-editor.png
# Escape does nothing in the memo editor; Cancel closes it.
xdotool key --delay 100 $CANCEL_KEY
sleep 0.5

notice=$(wait_notice "$NOTICE")
sleep 2
import -window root -crop 360x240+664+528 "$OUT/break-notice.png"

xdotool windowactivate --sync "$main"
xdotool key --delay 150 $FILE_KEY t
shot "$(wait_window "$STATS")" break-statistics.png
xdotool key --delay 100 Escape

# The hour's memo when 10:00 begins: the program again, with the option on,
# on a clock just before the hour.
stop_program
write_settings '"Delay"=dword:0000001e
"AutoRun"=dword:00000001
"HourMemos"=dword:00000001
'
(cd "$WORK/app" && exec env LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
  "FAKETIME=@$(date +%F) 09:59:56" FAKETIME_DONT_FAKE_MONOTONIC=1 ./respito) >"$WORK/program.log" 2>&1 &
APP_PID=$!
notice=$(wait_notice "$NOTICE")
sleep 2
import -window root -crop 360x240+664+528 "$OUT/hour-notice.png"
echo "pictures in $OUT"
