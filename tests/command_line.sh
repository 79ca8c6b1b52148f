#!/usr/bin/env bash
# The options that scripts use, run on the built program without a display:
# what each prints on standard output and error, and how it exits.
set -euo pipefail

PROGRAM=${1:?the program to test}
VERSION=${2:?the version}
LOCALES=${3:?the folder of the locales the build made}
WEBSITE=${4:?the home page}
BUGS=${5:?where bugs are reported}

WORK=$(mktemp -d /tmp/respito-cli-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/app" "$WORK/home"
# A copy of its own: the record file lives beside a writable program.
cp "$PROGRAM" "$WORK/app/respito"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CACHE_HOME="$WORK/home/.cache"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANGUAGE

failures=0
passed=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the program with the arguments; the exit code, standard output and
# standard error are left in CODE, OUT and ERR.
# RUN_ENV: variables for the program alone.
RUN_ENV=()
APP="$WORK/app"
run() {
  CODE=0
  (cd "$APP" && env "${RUN_ENV[@]}" ./respito "$@") >"$WORK/out" 2>"$WORK/err" || CODE=$?
  OUT=$(cat "$WORK/out")
  ERR=$(cat "$WORK/err")
}

# name | exit code | what standard output holds | what standard error holds
# ("" = empty, otherwise a grep -E pattern); the arguments follow.
check() {
  local name=$1 code=$2 out=$3 err=$4
  shift 4
  run "$@"
  local before=$failures
  [ "$CODE" -eq "$code" ] || fail "$name: exit code $CODE, not $code (stderr: $ERR)"
  if [ -z "$out" ]; then
    [ -z "$OUT" ] || fail "$name: printed '$OUT'"
  else
    grep -qE -- "$out" <<<"$OUT" || fail "$name: standard output '$OUT' lacks /$out/"
  fi
  if [ -z "$err" ]; then
    [ -z "$ERR" ] || fail "$name: said '$ERR' on standard error"
  else
    grep -qE -- "$err" <<<"$ERR" || fail "$name: standard error '$ERR' lacks /$err/"
  fi
  [ "$failures" -eq "$before" ] && passed=$((passed + 1))
  return 0
}

check "--version" 0 "^Respito $VERSION\$" "" --version
check "-V" 0 "^Respito $VERSION\$" "" -V
check "-v" 0 "^Respito $VERSION\$" "" -v
check "--help" 0 "^Usage: respito \[options\]\$" "" --help
[ "$(tail -n 2 <<<"$OUT")" = "$(printf 'Report bugs to: %s\nRespito home page: <%s>' "$BUGS" "$WEBSITE")" ] ||
  fail "the help ends with '$(tail -n 2 <<<"$OUT")'"
longest=$(wc -L <<<"$OUT")
[ "$longest" -le 79 ] || fail "a line of the help is $longest characters wide"
for option in "-V, -v, --version" "--at \"YYYY-MM-DD HH:00\"" "--replace" "--append" "--list \[YYYY-MM-DD\]" \
  "--find <words>" "--json" "--quit" "--calendar <URL>" "--user <name>"; do
  grep -qE -- "^  $option  " <<<"$OUT" || fail "the help lacks '$option' with its argument"
done
# Whatever path starts it, the usage names the program respito.
mkdir -p "$WORK/bin"
ln -s "$WORK/app/respito" "$WORK/bin/daybook-cli"
CODE=0
"$WORK/bin/daybook-cli" --help >"$WORK/out" 2>&1 || CODE=$?
[ "$CODE" -eq 0 ] && [ "$(head -n 1 "$WORK/out")" = "Usage: respito [options]" ] && passed=$((passed + 1)) ||
  fail "started through another name, the usage begins '$(head -n 1 "$WORK/out")'"
check "-h" 0 "--add <text>" "" -h
check "the help lists --list" 0 "--list" "" --help
check "the help lists --find" 0 "--find" "" --help
RUN_ENV=(LC_ALL=de_DE.UTF-8)
check "the help in German" 0 "--add <Text> +Speichert <Text> als Notiz" "" --help
check "the help's end in German" 0 "^Fehler melden an: " "" --help
longest=$(wc -L <<<"$OUT")
[ "$longest" -le 79 ] || fail "a line of the German help is $longest characters wide"
check "the usage error in German" 2 "" "^Weitere Informationen mit 'respito --help'\.\$" --bogus
check "a refusal in German" 2 "" "kein als 2026-12-16 geschriebener Tag" --list 16.12.2026
RUN_ENV=()
check "an unknown option" 2 "" "Unknown option 'bogus'.*" --bogus
check "no options of a window" 2 "" "Unknown option 'help-all'" --help-all
check "one line after a usage error" 2 "" "^Try 'respito --help' for more information\.\$" --bogus
[ "$ERR" = "$(printf "respito: Unknown option 'bogus'.\nTry 'respito --help' for more information.")" ] ||
  fail "an unknown option said '$ERR'"
check "an unknown option after a word" 2 "" "Unknown option 'bogus'" word --bogus
check "--replace without --add" 2 "" "go with --add" --replace --list
check "--replace and --append at once" 2 "" "one of --replace and --append" --add x --replace --append
check "--json with --add" 2 "" "--json goes with --list and --find" --add x --json
check "--add without its text" 2 "" "Missing value after '--add'" --add
check "--at without --add" 2 "" "go with --add" --at "2026-12-16 10:00" --list
check "--append without --add" 2 "" "go with --add" --append --list
check "two commands at once" 2 "" "one of --add, --list, --find, --quit, --calendar and --sync" --add x --list
check "no command" 2 "" "one of --add, --list, --find, --quit, --calendar and --sync" --append
check "--quit with another command" 2 "" "one of --add, --list, --find, --quit, --calendar and --sync" --quit --list
check "--sync with a word" 2 "" "--sync takes no argument" --sync now
check "--sync with --json" 2 "" "--json goes with --list and --find" --sync --json
check "--sync when sync is not set up" 1 "" "Calendar sync is not set up: give --calendar and --user" --sync
check "--quit with a word" 2 "" "--quit takes no argument" --quit now
check "--json with --quit" 2 "" "--json goes with --list and --find" --quit --json
# Nothing runs: nothing to wait for, nothing said, nothing made.
check "--quit without a running copy" 0 "" "" --quit
[ ! -e "$WORK/app/record.txt" ] || fail "--quit made a record file"
check "a slot not on the hour" 2 "" "not a slot written as" --add x --at "2026-12-16 10:30"
check "a slot of another form" 2 "" "not a slot written as" --add x --at "16.12.2026 10:00"
check "hour 24" 2 "" "not a slot written as" --add x --at "2026-12-16 24:00"
check "a day that is not" 2 "" "not a day written as" --list 2026-02-30
check "two days" 2 "" "takes one day" --list 2026-12-16 2026-12-17
check "--find without words" 2 "" "needs the words" --find
check "a memo in pieces" 2 "" "Unexpected argument \"meeting\"" --add Team meeting
check "text that is not UTF-8" 2 "" "not UTF-8" --add "$(printf 'caf\351')"
check "text with 0x03" 2 "" "0x03" --add "$(printf 'one\003two')"
[ ! -e "$WORK/app/record.txt" ] || fail "a refused text reached the record file: $(od -c "$WORK/app/record.txt")"
check "a day listed before any memo" 0 "^07:00	\$" "" --list 2026-12-16
check "memos found before any memo" 1 "" "" --find anything
[ ! -e "$WORK/app/record.txt" ] || fail "reading made a record file"

check "a memo for a slot" 0 "" "" --add "Team meeting, room 4" --at "2026-12-16 10:00"
check "the day listed" 0 "^10:00	Team meeting, room 4\$" "" --list 2026-12-16
[ "$(wc -l <<<"$OUT")" -eq 12 ] || fail "the day lists $(wc -l <<<"$OUT") slots, not 12: $OUT"
[ "$(head -n 1 <<<"$OUT")" = "07:00	" ] || fail "the first slot is '$(head -n 1 <<<"$OUT")'"
[ "$(tail -n 1 <<<"$OUT")" = "18:00	" ] || fail "the last slot is '$(tail -n 1 <<<"$OUT")'"
check "a line appended" 0 "" "" --add "Bring the slides" --append --at "2026-12-16 10:00"
check "a line break listed as \\n" 0 '^10:00	Team meeting, room 4\\nBring the slides$' "" --list 2026-12-16
check "an evening hour" 0 "" "" --add "Late call" --at "2026-12-16 21:00"
check "an evening hour listed after the day" 0 "^21:00	Late call\$" "" --list 2026-12-16
[ "$(tail -n 1 <<<"$OUT")" = "21:00	Late call" ] || fail "the evening's memo lists as '$(tail -n 1 <<<"$OUT")'"
check "an empty day" 0 "^07:00	\$" "" --list 2026-12-17
check "found as Find Memos lists it" 0 "Team meeting, room 4 Bring the slides\$" "" --find ROOM slides
check "found twice" 0 "Late call" "" --find "l"
[ "$(wc -l <<<"$OUT")" -eq 2 ] || fail "'l' found $(wc -l <<<"$OUT") memos: $OUT"
check "nothing found" 1 "" "" --find nowhere
check "nothing found as JSON" 1 "" "" --find nowhere --json
check "an empty text does not empty a memo unasked" 1 "" "^respito: 21:00 already holds a memo; use --replace or --append\$" \
  --add "" --at "2026-12-16 21:00"
check "an emptied memo" 0 "" "" --add "" --replace --at "2026-12-16 21:00"
check "the emptied memo gone" 1 "" "" --find late
grep -q $'Team meeting, room 4\r\nBring the slides' "$WORK/app/record.txt" ||
  fail "the record file holds $(od -c "$WORK/app/record.txt")"

# --add, --replace and --append on one slot, under a locale whose keys are
# known: each row with its exit code, standard output and error, and the
# record file's bytes after it ("-": no file).
APP="$WORK/slots"
mkdir "$APP"
cp "$PROGRAM" "$APP/respito"
RUN_ENV=(LC_ALL=C.UTF-8)
K9=$'12/16/26 09:00:00\003'
K3=$'12/16/26 03:00:00\003'
E=$'\003'
while IFS='|' read -r name code out err bytes args; do
  eval "arguments=($args)"
  check "$name" "$code" "$out" "$err" "${arguments[@]}"
  eval "expected=$bytes"
  if [ "$expected" = - ]; then
    [ ! -e "$APP/record.txt" ] || fail "$name: the record file holds $(od -c "$APP/record.txt")"
  else
    [ "$(od -c "$APP/record.txt")" = "$(printf '%s' "$expected" | od -c)" ] ||
      fail "$name: the record file holds $(od -c "$APP/record.txt"), not $(printf '%s' "$expected" | od -c)"
  fi
done <<'ROWS'
an empty text into an empty slot|0|||""|--add '' --at '2026-12-16 09:00'
a memo into an empty slot|0|||"${K9}First$E"|--add First --at '2026-12-16 09:00'
another memo into the filled slot|1||^respito: 09:00 already holds a memo; use --replace or --append$|"${K9}First$E"|--add Second --at '2026-12-16 09:00'
the same memo sent again|0|||"${K9}First$E"|--add First --at '2026-12-16 09:00'
an empty text into the filled slot|1||^respito: 09:00 already holds a memo; use --replace or --append$|"${K9}First$E"|--add '' --at '2026-12-16 09:00'
--replace|0|||"${K9}Second$E"|--add Second --replace --at '2026-12-16 09:00'
--append|0|||"${K9}Second"$'\r\n'"Third$E"|--add Third --append --at '2026-12-16 09:00'
--append of an empty text|0|||"${K9}Second"$'\r\n'"Third$E"|--add '' --append --at '2026-12-16 09:00'
--replace with an empty text|0|||""|--add '' --replace --at '2026-12-16 09:00'
--append into an empty slot|0|||"${K9}Alone$E"|--add Alone --append --at '2026-12-16 09:00'
a memo with a backslash, tabs and line breaks|0|||"${K9}Alone$E${K3}a"'\'$'b\tc\r\nd\re\r\nf'"$E"|--add "$(printf 'a\\b\tc\r\nd\re\nf')" --at '2026-12-16 03:00'
ROWS

# --list and --find unambiguous: escapes, night hours in their place, JSON.
check "escapes listed" 0 '^03:00	a\\\\b\\tc\\nd\\re\\nf$' "" --list 2026-12-16
[ "$(head -n 1 <<<"$OUT")" = '03:00	a\\b\tc\nd\re\nf' ] || fail "the day begins '$(head -n 1 <<<"$OUT")', not the night's 03:00"
[ "$(sed -n 2p <<<"$OUT")" = "07:00	" ] || fail "the day view does not follow 03:00: $OUT"
[ "$(sed -n 4p <<<"$OUT")" = "09:00	Alone" ] || fail "09:00 lists as '$(sed -n 4p <<<"$OUT")'"
[ "$(wc -l <<<"$OUT")" -eq 13 ] || fail "the day lists $(wc -l <<<"$OUT") slots, not 13: $OUT"
check "the day as JSON" 0 '^\{' "" --list 2026-12-16 --json
python3 -c '
import json, sys
memos = [json.loads(line) for line in sys.stdin.read().splitlines()]
expected = [{"date": "2026-12-16", "hour": "03:00", "text": "a\\b\tc\nd\re\nf"},
            {"date": "2026-12-16", "hour": "09:00", "text": "Alone"}]
sys.exit(0 if memos == expected else "the day as JSON: %r" % memos)' <<<"$OUT" || fail "the day as JSON is $OUT"
check "an empty day as JSON" 0 "" "" --list 2026-12-17 --json
check "found as JSON" 0 '^\{' "" --find A --json
python3 -c '
import json, sys
memos = [json.loads(line) for line in sys.stdin.read().splitlines()]
expected = [{"date": "2026-12-16", "hour": "09:00", "text": "Alone"},
            {"date": "2026-12-16", "hour": "03:00", "text": "a\\b\tc\nd\re\nf"}]
sys.exit(0 if memos == expected else "found as JSON: %r" % memos)' <<<"$OUT" || fail "found as JSON is $OUT"
python3 -m json.tool --json-lines <<<"$OUT" >/dev/null || fail "json.tool does not read $OUT"
# Two command lines in one hour: the first memo stays, the second is refused.
check "the first of two in one hour" 0 "" "" --add "Standup notes"
check "the second of two in one hour" 1 "" "already holds a memo; use --replace or --append\$" --add "Dentist at 3"
check "the first kept" 0 "Standup notes" "" --find standup
check "the second not saved" 1 "" "" --find dentist
RUN_ENV=()

# A window's start without a display says why, instead of Qt's abort.
check "a window without a display" 1 "" "^respito: Respito's window needs a display" 
check "the options that need none" 1 "" "^Try 'respito --help' for more information\.\$"
check "a word without a display" 1 "" "needs a display" word
RUN_ENV=(QT_QPA_PLATFORM=xcb)
check "X11 asked for without a display" 1 "" "needs a display"
RUN_ENV=(QT_QPA_PLATFORM="wayland;xcb")
check "Wayland or X11 without either" 1 "" "needs a display"
RUN_ENV=()
# A start with words that are no options (a shortcut's argument) opens the
# window all the same, with a note; it is there once its socket listens.
APP="$WORK/window"
mkdir "$APP"
cp "$PROGRAM" "$APP/respito"
for how in "QT_QPA_PLATFORM=offscreen" "-platform offscreen"; do
  rm -f "$XDG_RUNTIME_DIR"/respito-*.socket
  if [ "${how%% *}" = -platform ]; then
    (cd "$APP" && exec ./respito -platform offscreen "%U" notes.txt) >"$WORK/window.out" 2>"$WORK/window.err" &
  else
    (cd "$APP" && QT_QPA_PLATFORM=offscreen exec ./respito "%U" notes.txt) >"$WORK/window.out" 2>"$WORK/window.err" &
  fi
  window=$!
  for _ in $(seq 1 200); do
    compgen -G "$XDG_RUNTIME_DIR/respito-*.socket" >/dev/null && break
    kill -0 "$window" 2>/dev/null || break
    sleep 0.1
  done
  if compgen -G "$XDG_RUNTIME_DIR/respito-*.socket" >/dev/null && kill -0 "$window" 2>/dev/null; then
    passed=$((passed + 1))
  else
    fail "words with $how: no window ran ($(cat "$WORK/window.err"))"
  fi
  kill -TERM "$window" 2>/dev/null
  wait "$window" || true
  grep -qF 'respito: Ignored "%U notes.txt": the window takes no words, only options.' "$WORK/window.err" &&
    passed=$((passed + 1)) || fail "words with $how: the note is '$(cat "$WORK/window.err")'"
done
APP="$WORK/app"

# Without --at, the present hour of today.
before=$(date +%H)
check "a memo for this hour" 0 "" "" --add "Now"
after=$(date +%H)
run --list
grep -qE "^($before|$after):00	Now\$" <<<"$OUT" || fail "this hour's memo is not listed: $OUT"

# The lock held by a copy that does not answer: the memo is not saved behind
# its back.
exec {lock}>"$WORK/app/.respito.lock"
flock -n "$lock"
check "a running copy that does not answer" 1 "" "already running" --add "Held" --at "2026-12-16 12:00"
exec {lock}>&-
grep -q Held "$WORK/app/record.txt" && fail "the memo went around the running copy"

# Command lines at the same time, with no window running: each one saves,
# none takes another for a running copy that does not answer.
APP="$WORK/pairs"
mkdir "$APP"
cp "$PROGRAM" "$APP/respito"
pairs_failed=0
for i in $(seq 1 40); do
  day=$(printf '2026-%02d-%02d' $((10 + (i - 1) / 20)) $(((i - 1) % 20 + 1)))
  (cd "$APP" && ./respito --add "pair $i morning" --at "$day 09:00") 2>>"$WORK/pairs.err" &
  first=$!
  (cd "$APP" && ./respito --add "pair $i afternoon" --at "$day 15:00") 2>>"$WORK/pairs.err" &
  second=$!
  wait "$first" || pairs_failed=$((pairs_failed + 1))
  wait "$second" || pairs_failed=$((pairs_failed + 1))
done
saved=$(grep -ao $'\003pair [0-9]* [a-z]*\003' "$APP/record.txt" | sort -u | wc -l)
[ "$pairs_failed" -eq 0 ] && [ "$saved" -eq 80 ] &&
  passed=$((passed + 1)) ||
  fail "of 40 pairs at once $pairs_failed failed and $saved of 80 memos were saved: $(sort -u "$WORK/pairs.err" | head -3)"

# The record file keeps the format its keys were written in: memos added
# under one locale are listed under every other, also 3 April, which
# month-first reads as 4 March, and a memo added later joins them in the
# file's format.
APP="$WORK/switch"
mkdir "$APP"
cp "$PROGRAM" "$APP/respito"
locale_env() {
  case $1 in
    C | C.UTF-8) RUN_ENV=(LC_ALL="$1") ;;
    *) RUN_ENV=(LOCPATH="$LOCALES" LC_ALL="$1") ;;
  esac
}
for written in en_GB.UTF-8 en_US.UTF-8 de_DE.UTF-8 fi_FI.UTF-8 C.UTF-8; do
  rm -f "$APP/record.txt"
  locale_env "$written"
  check "added under $written" 0 "" "" --add "April under $written" --at "2026-04-03 18:00"
  check "added again under $written" 0 "" "" --add "December under $written" --at "2026-12-16 07:00"
  first_key=$(head -c 40 "$APP/record.txt" | cut -d $'\003' -f 1)
  for started in C C.UTF-8 en_GB.UTF-8 en_US.UTF-8 de_DE.UTF-8 fi_FI.UTF-8; do
    locale_env "$started"
    check "$written listed under $started" 0 "^18:00	April under $written\$" "" --list 2026-04-03
    check "$written found under $started" 0 "December under $written\$" "" --find december
  done
  check "added under $started to a file of $written" 0 "" "" --add "Later" --at "2026-12-16 08:00"
  locale_env "$written"
  check "the later memo under $written" 0 "^08:00	Later\$" "" --list 2026-12-16
  key=$(grep -ao $'[^\003]*\003Later' "$APP/record.txt" | cut -d $'\003' -f 1)
  # The later key is written as the first one, its hour aside.
  [ "${#key}" -eq "${#first_key}" ] && [ "${key//08/07}" = "$first_key" ] ||
    fail "under $written the later key is '$key' beside '$first_key'"
done

# Days far from today: each slot's key reads back as that day and hour, also
# before 1899-12-30, where the run time counts days down; a key that would
# read as another time (two-digit years hold a hundred years) is refused.
APP="$WORK/far"
mkdir "$APP"
cp "$PROGRAM" "$APP/respito"
# day | hour | its key under en_US (four-digit years) | under C (two-digit years); "no": refused
while IFS='|' read -r day hour four two; do
  for written in en_US.UTF-8 C.UTF-8; do
    rm -f "$APP/record.txt"
    locale_env "$written"
    # The file's format is settled by a first memo.
    check "a first memo under $written" 0 "" "" --add "Now" --at "2026-12-16 10:00"
    before=$(cat "$APP/record.txt")
    expected=$four
    [ "$written" = C.UTF-8 ] && expected=$two
    if [ "$expected" != no ]; then
      check "$day $hour:00 under $written" 0 "" "" --add "Far $day" --at "$day $hour:00"
      key=$(grep -ao $'[^\003]*\003'"Far $day" "$APP/record.txt" | cut -d $'\003' -f 1)
      [ "$key" = "$expected" ] || fail "$day $hour:00 under $written is stored as '$key', not '$expected'"
      check "$day listed under $written" 0 "^$hour:00	Far $day\$" "" --list "$day"
    else
      check "$day $hour:00 refused under $written" 2 "" "cannot hold the slot \"$day $hour:00\"" --add "Far $day" --at "$day $hour:00"
      [ "$(cat "$APP/record.txt")" = "$before" ] || fail "a refused slot changed the file under $written"
    fi
  done
done <<'DAYS'
0001-01-01|12|no|no
0001-01-02|12|01/02/0001 12:00:00 PM|no
1752-09-10|16|09/10/1752 04:00:00 PM|no
1899-12-29|16|12/29/1899 04:00:00 PM|no
1899-12-30|16|12/30/1899 04:00:00 PM|no
1900-01-01|07|01/01/1900 07:00:00 AM|no
2026-12-17|16|12/17/2026 04:00:00 PM|12/17/26 16:00:00
9999-12-31|18|12/31/9999 06:00:00 PM|no
DAYS

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
