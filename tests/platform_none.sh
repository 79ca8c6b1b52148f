#!/usr/bin/env bash
# Builds the program with the back-ends that Qt alone gives (desktop/none), in
# a build folder of its own, and starts its command line: a system without
# back-ends of its own still gets a program, and that program links nothing
# of the Linux desktop's.
set -euo pipefail
SRC=${1:?the source folder}
BUILD=${2:?the build folder}
fail() { echo "FAIL: $*" >&2; exit 1; }

folder="$BUILD/platform-none"
cmake -S "$SRC" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESPITO_PLATFORM=none -DRESPITO_BUILD_TESTS=OFF \
  >"$folder.log" 2>&1 || { tail -40 "$folder.log"; fail "configure"; }
grep -q '^RESPITO_PLATFORM:STRING=none$' "$folder/CMakeCache.txt" || fail "the cache does not hold RESPITO_PLATFORM=none"
cmake --build "$folder" -j "${JOBS:-6}" --target respito >>"$folder.log" 2>&1 || { tail -40 "$folder.log"; fail "build"; }

program="$folder/respito"
[ -x "$program" ] || fail "no $program"
# Qt's own libraries may use them; the program itself does not.
needed=$(readelf -d "$program" | grep NEEDED)
for library in libQt6DBus libX11 libXss libwayland-client; do
  case "$needed" in *"$library"*) fail "$program links $library" ;; esac
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run() { env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_RUNTIME_DIR= QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$program" "$@"; }
version=$(run --version) || fail "--version"
case "$version" in *Respito*) ;; *) fail "--version says: $version" ;; esac
# A memo goes in through the one-copy guard of Qt's and comes out again.
run --add "Call the dentist" --at "2026-12-16 09:00" >/dev/null || fail "--add"
listed=$(run --list 2026-12-16) || fail "--list"
case "$listed" in *"Call the dentist"*) ;; *) fail "--list shows: $listed" ;; esac
echo "platform none: built, links no Linux desktop library, adds and lists a memo"
