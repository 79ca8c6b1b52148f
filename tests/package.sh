#!/usr/bin/env bash
# Builds the Debian package with "make package", checks it with lintian and
# unpacks it into a throw-away root to check what it installs.
set -euo pipefail
SRC=${1:?the source folder}
BUILD=${2:?the build folder}
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing; make test installs it (dpkg-dev, debhelper, lintian)"; exit 77; }
done

# A package build writes its results above the source folder unless told
# otherwise; none may appear or change there. Other programs may write there
# meanwhile (a clone in /tmp or in HOME), so only the package's own names count.
package_results_above() {
  find "$SRC/.." -maxdepth 1 ! -type d \( -name 'respito_*' -o -name 'respito-*' \) \
    \( -name '*.deb' -o -name '*.ddeb' -o -name '*.udeb' -o -name '*.changes' -o -name '*.buildinfo' \
       -o -name '*.dsc' -o -name '*.tar.*' \) -printf '%f %s %T@\n' | LC_ALL=C sort
}
above_before=$(package_results_above)
make -C "$SRC" package BUILD="$BUILD" >"$BUILD/package.log" 2>&1 || { tail -40 "$BUILD/package.log"; fail "make package"; }
above_after=$(package_results_above)
[ "$above_after" = "$above_before" ] || fail "make package left files above the source folder:
$(diff <(echo "$above_before") <(echo "$above_after"))"

version=$(dpkg-parsechangelog -l "$SRC/debian/changelog" -S Version)
deb="$BUILD/package/respito_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
[ -f "$deb" ] || fail "no $deb"
[ "$(ls "$BUILD/package")" = "$(basename "$deb")" ] || fail "more than the package in $BUILD/package: $(ls "$BUILD/package")"
# The About box's FileVersion comes from the project's version.
grep -q "^project(Respito VERSION $version " "$SRC/CMakeLists.txt" || fail "the package's version $version is not the program's"

lintian --fail-on error,warning "$deb" || fail "lintian"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6core6 libc6 libxss1; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

ROOT=$(mktemp -d /tmp/respito-root-XXXXXX)
trap 'rm -rf "$ROOT"' EXIT
dpkg -x "$deb" "$ROOT"
expected="usr/bin/respito
usr/share/applications/respito.desktop
usr/share/doc-base/respito.respito
usr/share/doc/respito/changelog.gz
usr/share/doc/respito/copyright
usr/share/doc/respito/index.html
usr/share/doc/respito/index_de.html
usr/share/icons/hicolor/scalable/apps/respito.svg
usr/share/man/man1/respito.1.gz
usr/share/metainfo/org.example.respito.metainfo.xml"
actual=$(cd "$ROOT" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"
[ -x "$ROOT/usr/bin/respito" ] || fail "the program is not executable"
desktop-file-validate "$ROOT/usr/share/applications/respito.desktop" || fail "desktop entry"
echo "1 passed, 0 failed"
