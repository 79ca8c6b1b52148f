#!/bin/bash
# The form tests, cross-built, under Wine with the offscreen platform. They
# run from a folder laid out as the shipped one (the program's DLLs and
# plugins, with Qt's Test library and offscreen plugin added), so that Qt
# finds no plugin the program does not carry.
# windows_forms.sh <Windows build folder> <Qt for Windows>; WINEPREFIX and
# the like come from make test-windows.
set -uo pipefail
build=$1 qt=$2
wine=${WINE:-/usr/lib/wine/wine64}
folder=$build/form-tests
rm -rf "$folder"
mkdir -p "$folder"
cp -r "$build/deploy/Respito/." "$folder/"
rm "$folder/respito.exe"
cp "$qt/bin/Qt6Test.dll" "$folder/"
cp "$qt/plugins/platforms/qoffscreen.dll" "$folder/platforms/"
cp "$build"/tests/ui/*.exe "$folder/"
# A test function that hangs is ended by Qt's watchdog after a minute and a
# half, not five minutes.
export WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1 QTEST_FUNCTION_TIMEOUT=90000
failed=()
# run_test <test program> <name in the logs> [test functions]
run_test() {
  local test=$1 name=$2 result
  local functions=("${@:3}")
  local log=$build/form-tests-$name.log
  timeout 600 "$wine" "$test" "${functions[@]}" >"$log" 2>&1
  result=$?
  # Wine has been seen to stall a test program once in many runs (the same
  # function passed in every other run): such a stall, and only that, is
  # run again, and said.
  if [ $result != 0 ] && grep -aq 'Received a fatal error' "$log"; then
    echo "$name stalled under Wine in $(grep -a -m1 'Received a fatal error' "$log" | sed 's/^FAIL! *: //; s/ Received.*//'); run again"
    mv "$log" "$log.stalled"
    timeout 600 "$wine" "$test" "${functions[@]}" >"$log" 2>&1
    result=$?
  fi
  echo "$name: $(grep -a '^Totals' "$log" || echo "no totals (exit $result)")"
  if [ $result != 0 ]; then
    grep -a -A3 '^FAIL' "$log"
    failed+=("$name")
  fi
}
for test in "$folder"/*Test.exe; do
  run_test "$test" "$(basename "$test" .exe)"
done
# The translations once more for a German user, whose display language Wine
# takes from the locale each program starts under (built into LOCPATH); the
# test clears the variables, which Windows never sets.
LC_ALL=de_DE.UTF-8 RESPITO_USER_LOCALE=de-DE run_test "$folder/TranslationTest.exe" TranslationTest-de-DE
# The Excel export, separated by a German user's list separator.
LC_ALL=de_DE.UTF-8 RESPITO_USER_LOCALE=de-DE run_test "$folder/OutputAboutTest.exe" OutputAboutTest-de-DE \
  excelExportSeparatesByTheRegionsListSeparator
# What was skipped under Windows, and why.
grep -ah '^SKIP' "$build"/form-tests-*.log | sed 's/^SKIP *: /  skipped: /' | cut -c1-200
if ((${#failed[@]})); then
  echo "Form tests FAILED under Wine: ${failed[*]}"
  exit 1
fi
echo "Form tests passed under $("$wine" --version)"
