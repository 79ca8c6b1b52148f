#!/usr/bin/env bash
# Cross-builds the program for Windows with the back-ends that Qt alone gives
# (desktop/none), in a build folder of its own: the shared code builds for
# Windows without the Windows back-ends, and the program then imports none of
# the system libraries that only they use. Skipped (77) without the Qt for
# Windows and the libical beside it that make windows unpacks.
set -euo pipefail
SRC=${1:?the source folder}
BUILD=${2:?the build folder}
QT_WINDOWS=${3:?the Qt for Windows}
fail() { echo "FAIL: $*" >&2; exit 1; }

toolchain="$QT_WINDOWS/lib/cmake/Qt6/qt.toolchain.cmake"
[ -f "$toolchain" ] || { echo "SKIP: no Qt for Windows at $QT_WINDOWS (make windows unpacks it)"; exit 77; }
# libical for Windows, which make windows unpacks beside the Qt.
deps="$(dirname "$QT_WINDOWS")/deps-mingw64"
[ -d "$deps/lib/cmake/LibIcal" ] || { echo "SKIP: no libical for Windows at $deps (make windows unpacks it)"; exit 77; }
objdump=$(command -v x86_64-w64-mingw32-objdump) || fail "no x86_64-w64-mingw32-objdump (make deps-windows)"

folder="$BUILD/platform-none-windows"
mkdir -p "$folder"
cmake -S "$SRC" -B "$folder" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$SRC/cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$deps" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESPITO_CORE_ONLY=OFF -DRESPITO_PLATFORM=none -DRESPITO_BUILD_TESTS=OFF \
  >"$folder.log" 2>&1 || { tail -40 "$folder.log"; fail "configure"; }
grep -q '^RESPITO_PLATFORM:STRING=none$' "$folder/CMakeCache.txt" || fail "the cache does not hold RESPITO_PLATFORM=none"
cmake --build "$folder" -j "${JOBS:-6}" --target respito >>"$folder.log" 2>&1 || { tail -40 "$folder.log"; fail "build"; }

program="$folder/respito.exe"
[ -f "$program" ] || fail "no $program"
imports=$("$objdump" -p "$program" | grep 'DLL Name' | tr 'A-Z' 'a-z')
case "$imports" in *qt6core.dll*) ;; *) fail "$program imports no Qt: $imports" ;; esac
# The session's notices, the idle time and the start menu's folders are the
# Windows back-ends'; Qt's own libraries may use them, the program does not.
for library in wtsapi32.dll user32.dll shell32.dll; do
  case "$imports" in *"$library"*) fail "$program imports $library" ;; esac
done
echo "platform none on Windows: cross-built, imports none of the Windows back-ends' libraries"
