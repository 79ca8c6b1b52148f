#!/usr/bin/env bash
# The options that scripts use, run on the built program without a display:
# what each prints on standard output and error, and how it exits.
set -euo pipefail

PROGRAM=${1:?the program to test}
VERSION=${2:?the version}
LOCALES=${3:?the folder of the locales the build made}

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
check "--help" 0 "^Usage: .*respito \[options\]" "" --help
check "-h" 0 "--add <text>" "" -h
check "the help lists --list" 0 "--list" "" --help
check "the help lists --find" 0 "--find" "" --help
RUN_ENV=(LC_ALL=de_DE.UTF-8)
check "the help in German" 0 "--add <Text> +Setzt die Notiz" "" --help
check "a refusal in German" 2 "" "kein als 2026-12-16 geschriebener Tag" --list 16.12.2026
RUN_ENV=()
check "an unknown option" 2 "" "Unknown option 'bogus'.*" --bogus
check "no options of a window" 2 "" "Unknown option 'help-all'" --help-all
check "the usage after an unknown option" 2 "" "^Usage: " --bogus
check "--add without its text" 2 "" "Missing value after '--add'" --add
check "--at without --add" 2 "" "go with --add" --at "2026-12-16 10:00" --list
check "--append without --add" 2 "" "go with --add" --append --list
check "two commands at once" 2 "" "one of --add, --list and --find" --add x --list
check "no command" 2 "" "one of --add, --list and --find" --append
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
check "memos found before any memo" 0 "" "" --find anything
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
check "nothing found" 0 "" "" --find nowhere
check "an emptied memo" 0 "" "" --add "" --at "2026-12-16 21:00"
check "the emptied memo gone" 0 "" "" --find late
grep -q $'Team meeting, room 4\r\nBring the slides' "$WORK/app/record.txt" ||
  fail "the record file holds $(od -c "$WORK/app/record.txt")"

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
