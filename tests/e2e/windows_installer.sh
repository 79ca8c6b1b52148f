#!/usr/bin/env bash
# The Windows installer under Wine, silent as an administrator's script runs
# it: a per-user install under %LOCALAPPDATA%\Programs\Respito holding the
# whole shipped folder, a Start-menu entry and an entry in the list of
# programs; then the uninstaller takes the program away and leaves the
# user's memos and settings.
# windows_installer.sh <installer> <deployed program folder> <Windows build folder>
set -euo pipefail
INSTALLER=$(realpath "${1:?the installer}")
DEPLOYED=$(cd "${2:?the deployed program folder}" && pwd)
BUILD=$(cd "${3:?the Windows build folder}" && pwd)
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

# A prefix of the test's own, made afresh: an installation of an earlier run
# would hide a missing file.
export WINEPREFIX=$BUILD/installer-wineprefix HOME=$BUILD/installer-wine-home WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX" "$HOME"
mkdir -p "$HOME"
trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
"$WINE" wineboot -i >/dev/null 2>&1 || fail "wineboot failed"

unix_path() { "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
LOCAL=$(unix_path "$("$WINE" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
ROAMING=$(unix_path "$("$WINE" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
[ -d "$LOCAL" ] && [ -d "$ROAMING" ] || fail "no user folders in the prefix ($LOCAL, $ROAMING)"
TARGET=$LOCAL/Programs/Respito
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Respito'

"$WINE" "$INSTALLER" /S || fail "the installer ended with $?"
[ -f "$TARGET/respito.exe" ] || fail "no respito.exe in $TARGET"
missing=$(cd "$DEPLOYED" && find . -type f | while read -r file; do [ -f "$TARGET/$file" ] || echo "$file"; done)
[ -z "$missing" ] || fail "the installation lacks: $missing"
cmp -s "$DEPLOYED/respito.exe" "$TARGET/respito.exe" || fail "the installed respito.exe is not the built one"
[ -f "$TARGET/uninstall.exe" ] || fail "no uninstaller"
[ -f "$ROAMING/Microsoft/Windows/Start Menu/Programs/Respito.lnk" ] || fail "no Start-menu entry"
"$WINE" reg query "$UNINSTALL_KEY" /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ *[0-9.]' ||
  fail "no entry in the list of programs"
echo "installed: $(cd "$TARGET" && find . -type f | wc -l) files in $TARGET"

# The user's memos and settings, as the program keeps them for a per-user install.
mkdir -p "$LOCAL/Respito"
printf '12/16/2026 7:00:00 AM\003kept\003' >"$LOCAL/Respito/record.txt"
"$WINE" reg add 'HKCU\Software\Varnholt\Daybook' /v Delay /t REG_DWORD /d 45 /f >/dev/null 2>&1 || fail "reg add failed"

# The uninstaller copies itself away and runs from there: its end is awaited
# by what it removes.
"$WINE" "$TARGET/uninstall.exe" /S || fail "the uninstaller ended with $?"
for _ in $(seq 300); do [ -e "$TARGET/respito.exe" ] || [ -e "$TARGET" ] || break; sleep 0.1; done
"$WINESERVER" -w 2>/dev/null || true
[ ! -e "$TARGET" ] || fail "the program's folder is left: $(ls -A "$TARGET" | tr '\n' ' ')"
[ ! -e "$ROAMING/Microsoft/Windows/Start Menu/Programs/Respito.lnk" ] || fail "the Start-menu entry is left"
! "$WINE" reg query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "the entry in the list of programs is left"
[ "$(cat "$LOCAL/Respito/record.txt")" = "$(printf '12/16/2026 7:00:00 AM\003kept\003')" ] || fail "the memos were touched"
"$WINE" reg query 'HKCU\Software\Varnholt\Daybook' /v Delay 2>/dev/null | tr -d '\r' | grep -q '0x2d' ||
  fail "the settings were removed"
echo "PASS: installed, then uninstalled leaving the memos and settings"
