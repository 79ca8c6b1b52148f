# Shared by the end-to-end tests: a fresh folder with its own copy of the
# program, a private HOME, and an X server of its own.
set -euo pipefail

PROGRAM=${1:?the program to test}
LOCALES=$(cd "${2:?the folder of the built locales}" && pwd)

WORK=$(mktemp -d /tmp/respito-e2e-XXXXXX)
cleanup() {
  # The program saves and quits on SIGTERM: it is let finish before its X
  # server goes, so that nothing of it outlives the test.
  if [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
  fi
  [ -n "${PANEL_PID:-}" ] && kill "$PANEL_PID" 2>/dev/null || true
  [ -n "${ATSPI_PID:-}" ] && kill "$ATSPI_PID" 2>/dev/null || true
  [ -n "${BUS_PID:-}" ] && kill "$BUS_PID" 2>/dev/null || true
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  # An X server still shutting down removes its display's socket on the way
  # out, also when the next test's server has taken that number meanwhile.
  [ -n "${XVFB_PID:-}" ] && wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/app" "$WORK/home"
cp "$PROGRAM" "$WORK/app/respito"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LOCPATH="$LOCALES"
export LANG=en_GB.UTF-8 LC_ALL=en_GB.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$WORK/xvfb.log" ]; then
    echo "The X server said:" >&2
    tail -n 20 "$WORK/xvfb.log" >&2
  fi
  exit 1
}

# Starts an X server on a display number it picks itself: two tests that
# looked for a free number at once could pick the same one. It never resets:
# a server resets when its last client leaves, and the first client of the
# test, coming right after the check below, could meet it mid-reset. The
# screen is 1024 x 768 unless SCREEN says otherwise.
start_x() {
  Xvfb -displayfd 3 -screen 0 "${SCREEN:-1024x768}x24" -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  local n
  n=$(head -n 1 "$WORK/display")
  [ -n "$n" ] || fail "the X server did not start"
  export DISPLAY=":$n"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "no X server on :$n"
}

# A window manager that keeps stay-on-top windows above the others. A busy
# machine can take seconds to start it; one that died is started once more.
start_window_manager() {
  local round
  for round in 1 2; do
    openbox >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 150); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
      kill -0 "$WM_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$WM_PID" 2>/dev/null || true
    echo "openbox, round $round:" >&2
    cat "$WORK/openbox.log" >&2
  done
  fail "the window manager did not start"
}

# A session bus with the accessibility bus on it, so that a test can read what
# the widgets show, as a screen reader does.
start_accessibility() {
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$WORK/bus" 4>"$WORK/bus.pid"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus")
  export DBUS_SESSION_BUS_ADDRESS
  BUS_PID=$(head -n 1 "$WORK/bus.pid")
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  ATSPI_PID=$!
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  sleep 1
}

# The time left that the status bar shows, in seconds.
countdown_seconds() {
  local shown
  shown=$(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/countdown.py") || fail "the status bar could not be read"
  echo "$shown" >&2
  awk -F: '{print $1 * 3600 + $2 * 60 + substr($3, 1, 2)}' <<<"$shown"
}

# The settings store with these value lines.
write_settings() {
  mkdir -p "$XDG_CONFIG_HOME/respito"
  printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n%s' "$1" >"$XDG_CONFIG_HOME/respito/registry.reg"
}

start_program() {
  (cd "$WORK/app" && exec ./respito) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
}

# The program on a clock of the test's own (faketime): its wall and
# monotonic clocks alike run at the real pace from an offset that the test
# moves on, so that a minute's period ends when the test says rather than a
# real minute later. The X server and the test's commands keep real time.
# Optional: the wall-clock time to start at, as date -d takes it.
TEST_CLOCK_AHEAD=0 TEST_CLOCK_MOVED=0
start_program_on_test_clock() {
  TEST_CLOCK="$WORK/test-clock"
  printf '+86400\n' >"$TEST_CLOCK"
  [ $(($(env "${TEST_CLOCK_ENV[@]}" date +%s) - $(date +%s))) -ge 86000 ] || fail "faketime does not take effect"
  TEST_CLOCK_AHEAD=0 TEST_CLOCK_MOVED=0
  [ -z "${1:-}" ] || TEST_CLOCK_AHEAD=$(($(date -d "$1" +%s) - $(date +%s)))
  set_test_clock
  (cd "$WORK/app" && exec env "${TEST_CLOCK_ENV[@]}" ./respito) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
}
TEST_CLOCK_ENV=(LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
  FAKETIME_TIMESTAMP_FILE="$WORK/test-clock" FAKETIME_NO_CACHE=1)
# Written whole, so that the program never reads half an offset.
set_test_clock() {
  printf '%+d\n' "$TEST_CLOCK_AHEAD" >"$TEST_CLOCK.new"
  mv "$TEST_CLOCK.new" "$TEST_CLOCK"
}
# The program's clocks move on by this many seconds at once; its timers that
# fall due meanwhile fire at its next wake, within its one-second tick.
# TEST_CLOCK_MOVED counts the seconds moved on so far.
clock_forward() {
  TEST_CLOCK_MOVED=$((TEST_CLOCK_MOVED + $1))
  TEST_CLOCK_AHEAD=$((TEST_CLOCK_AHEAD + $1))
  set_test_clock
}

# Sleeps until the real clock shows this second since the epoch.
sleep_until() {
  local left=$(($1 - $(date +%s)))
  [ "$left" -le 0 ] || sleep "$left"
}

# Waits for a visible window with this exact name and prints its id; a
# loaded machine can take many seconds to start a Qt program.
wait_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  cat "$WORK/program.log" >&2
  kill -0 "${XVFB_PID:-0}" 2>/dev/null || echo "the X server of $DISPLAY is gone" >&2
  fail "no window named $1"
}

# Waits up to 90 seconds for the break notice, by its window name in the
# language taken, and prints its id, or nothing.
wait_notice() {
  local id="" name=${1:-Break Time}
  for _ in $(seq 900); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

stop_program() {
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
}

# start_panel <edge> <align> <work area as xprop prints it>: trayer as a
# 40-pixel panel that reserves its edge with a partial strut. A panel started
# while the window manager is still settling has been seen to reserve
# nothing: it is started again, up to three times, each round logged.
PANEL=40
start_panel() {
  local edge=$1 align=$2 area=$3 round
  for round in 1 2 3; do
    trayer --edge "$edge" --align "$align" --widthtype pixel --width 200 --heighttype pixel --height $PANEL \
      --SetDockType true --SetPartialStrut true --expand false >"$WORK/trayer.log" 2>&1 &
    PANEL_PID=$!
    for _ in $(seq 100); do
      xprop -root _NET_WORKAREA 2>/dev/null | grep -q -- "$area" && return 0
      kill -0 "$PANEL_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$PANEL_PID" 2>/dev/null || true
    wait "$PANEL_PID" 2>/dev/null || true
    echo "trayer, round $round: $(xprop -root _NET_WORKAREA 2>&1)" >&2
    cat "$WORK/trayer.log" >&2
  done
  fail "the panel reserved no strut at the $edge: $(xprop -root _NET_WORKAREA)"
}
