#!/bin/bash
# Puts respito.exe, its console companion respito.com, the DLLs they need
# and Qt's plugins into one folder and zips it. A cross build has no
# windeployqt: the DLLs are found by following the import tables from the
# programs and the plugins to what they name.
# deploy.sh <build folder> <Qt for Windows> <version> <libical and qtkeychain for Windows>
set -euo pipefail
build=$1 qt=$2 version=$3 deps=$4
folder=$build/deploy/Respito
objdump=x86_64-w64-mingw32-objdump
rm -rf "$build/deploy"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/tls"
cp "$build/respito.exe" "$build/respito.com" "$folder/"
# The platform plugin is the one Qt cannot run without; the style gives the
# system's look.
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
# Qt's https goes through a TLS plugin: Schannel, the system's own.
cp "$qt/plugins/tls/qschannelbackend.dll" "$folder/tls/"
# libical's zones, beside the program where it is told to look (Windows has
# no zone data of its own that libical reads).
cp -r "$deps/share/libical/zoneinfo" "$folder/"

# The DLLs that come with Windows itself are left to Windows.
search=("$qt/bin" "$deps/bin" /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
queue=("$folder/respito.exe" "$folder/respito.com" "$folder/platforms/qwindows.dll" "$folder/styles/qwindowsvistastyle.dll"
       "$folder/tls/qschannelbackend.dll")
while ((${#queue[@]})); do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $($objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$folder/$dll" ] && continue
    for place in "${search[@]}"; do
      if [ -f "$place/$dll" ]; then
        cp "$place/$dll" "$folder/"
        queue+=("$folder/$dll")
        break
      fi
    done
  done
done
# A build that found no libical or QtKeychain for Windows would still run,
# with no calendar sync or no password kept: such a folder is not shipped.
imports=$($objdump -p "$folder/respito.exe" | sed -n 's/^\s*DLL Name: //p')
for needed in libical.dll libqt6keychain.dll; do
  grep -qixF "$needed" <<<"$imports" || { echo "respito.exe was built without $needed" >&2; exit 1; }
  [ -f "$folder/$needed" ] || { echo "$needed was not found in $deps/bin" >&2; exit 1; }
done
[ -f "$folder/zoneinfo/zones.tab" ] && [ -f "$folder/zoneinfo/Europe/Berlin.ics" ] ||
  { echo "libical's zone data is missing from $deps/share/libical/zoneinfo" >&2; exit 1; }
# The debugging symbols stay in the build's own copy.
find "$folder" -name '*.exe' -o -name '*.com' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

zip=$build/respito-$version-win64.zip
rm -f "$zip"
(cd "$build/deploy" && zip -qr9 "$OLDPWD/$zip" Respito)
echo "Built $zip ($(du -k "$zip" | cut -f1) KB) from $(ls "$folder" | wc -l) files"
