#!/usr/bin/env bash
# Every text of the interface has its German translation: lupdate, run over
# the sources into a copy of the .ts file, finds nothing new, nothing left
# unfinished and nothing vanished.
set -euo pipefail
LUPDATE=${1:?lupdate}
SRC=${2:?the source folder}
SOURCES=${3:?the list of the sources lupdate reads}
shift 3
OPTIONS=("$@")
fail() { echo "FAIL: $*" >&2; exit 1; }
WORK=$(mktemp -d /tmp/respito-ts-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

for ts in "$SRC"/translations/*.ts; do
  copy="$WORK/$(basename "$ts")"
  cp "$ts" "$copy"
  "$LUPDATE" -I "$SRC" "${OPTIONS[@]}" @"$SOURCES" -ts "$copy" >"$WORK/out" 2>&1 ||
    { cat "$WORK/out"; fail "lupdate"; }
  cat "$WORK/out"
  grep -q ' (0 new and ' "$WORK/out" || fail "$(basename "$ts"): the sources have texts it does not hold"
  unfinished=$(grep -c 'type="unfinished"' "$copy" || true)
  [ "$unfinished" = 0 ] || fail "$(basename "$ts"): $unfinished texts untranslated: $(grep -B2 'type="unfinished"' "$copy" | grep '<source>' | head -5)"
  vanished=$(grep -c 'type="vanished"\|type="obsolete"' "$copy" || true)
  [ "$vanished" = 0 ] || fail "$(basename "$ts"): $vanished translations of texts the sources no longer have"
done
echo "1 passed, 0 failed"
