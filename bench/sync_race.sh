#!/usr/bin/env bash
# A sync tool that takes no lock, against a program saving memos all the
# while: every 50 to 400 ms the tool adds a memo of its own to a copy of the
# record file and renames the copy over it. Prints how many of the tool's
# memos the saves overwrote (the tool's own blind renames may drop some of
# the program's: that is the tool's fault, and not counted).
# The program saves as fast as it can, or PAUSE ms apart.
#   bash bench/sync_race.sh BUILD_DIR [MEMOS] [PAUSE] [HELPER]
set -euo pipefail
BUILD=${1:?the build folder}
MEMOS=${2:-200}
PAUSE=${3:-0}
HELPER=${4:-$(cd "$BUILD" && pwd)/tests/merge_race_helper}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/respito-sync-XXXXXX")
saver=
trap '[ -n "$saver" ] && kill "$saver" 2>/dev/null; rm -rf "$WORK"' EXIT
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share" LC_ALL=C
mkdir -p "$HOME" "$WORK/app"
: >"$WORK/app/record.txt"
# The program's first memo fixes the file's key format, which the tool's
# keys follow: month/day/year and a 12-hour clock.
"$HELPER" "$WORK/app" 7 1
"$HELPER" "$WORK/app" 8 100000 "$PAUSE" & saver=$!
for i in $(seq 0 $((MEMOS - 1))); do
  sleep "$(printf '0.%03d' $((50 + RANDOM % 351)))"
  { printf '%d/%d/27 10:00:00 am\003sync %d\003' $((1 + i / 28)) $((1 + i % 28)) "$i"; cat "$WORK/app/record.txt"; } \
    >"$WORK/app/.record.txt.sync"
  mv -f "$WORK/app/.record.txt.sync" "$WORK/app/record.txt"
done
# The save under way when the tool stops may still overwrite its last memo.
sleep 1
kill "$saver" && wait "$saver" 2>/dev/null || true
saver=
cp "$WORK/app/record.txt" "${KEEP_RECORD:-/dev/null}"
kept=$(tr '\003' '\n' <"$WORK/app/record.txt" | grep -c '^sync ' || true)
echo "the tool's memos overwritten by the saves: $((MEMOS - kept)) of $MEMOS"
