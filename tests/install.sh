#!/usr/bin/env bash
# Installs into a temporary prefix and validates what a desktop reads.
set -euo pipefail
BUILD=${1:?the build folder}
PREFIX=$(mktemp -d /tmp/respito-install-XXXXXX)
trap 'rm -rf "$PREFIX"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
for f in bin/respito share/applications/respito.desktop share/metainfo/org.example.respito.metainfo.xml \
  share/icons/hicolor/scalable/apps/respito.svg share/doc/respito/index.html share/doc/respito/index_de.html share/man/man1/respito.1; do
  [ -e "$PREFIX/$f" ] || fail "$f was not installed"
done
[ -x "$PREFIX/bin/respito" ] || fail "the program is not executable"
desktop-file-validate "$PREFIX/share/applications/respito.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$PREFIX/share/metainfo/org.example.respito.metainfo.xml" || fail "metainfo"
grep -q '^Categories=Utility;$' "$PREFIX/share/applications/respito.desktop" || fail "categories"
for key in 'Name\[de\]' 'Comment\[de\]'; do
  grep -q "^$key=." "$PREFIX/share/applications/respito.desktop" || fail "no $key in the desktop entry"
done
echo "1 passed, 0 failed"
