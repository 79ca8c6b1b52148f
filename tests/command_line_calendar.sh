#!/usr/bin/env bash
# respito --calendar URL --user NAME on the built program, without a
# display: the password from standard input into a real Secret Service
# (gnome-keyring-daemon, unlocked, on a session bus of the test's own), the
# calendar and the user into the sync's settings, and nothing of the
# password in any file, argument or message.
set -euo pipefail

PROGRAM=${1:?the program to test}
READER=${2:?the SecretsTest program, which reads a password back}

WORK=$(mktemp -d /tmp/respito-calendar-XXXXXX)
BUS_PID="" KEYRING_PID=""
stop_keyring() {
  [ -z "$KEYRING_PID" ] || { kill "$KEYRING_PID" 2>/dev/null; wait "$KEYRING_PID" 2>/dev/null || true; }
  KEYRING_PID=""
}
cleanup() {
  stop_keyring
  [ -z "$BUS_PID" ] || kill "$BUS_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/app" "$WORK/home" "$WORK/bus"
cp "$PROGRAM" "$WORK/app/respito"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CACHE_HOME="$WORK/home/.cache"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANGUAGE

# No service is started on demand: the keyring is there while the test runs it.
cat >"$WORK/bus/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=$WORK/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
dbus-daemon --config-file="$WORK/bus/bus.conf" --nofork --print-address=3 3>"$WORK/bus/address" 2>/dev/null &
BUS_PID=$!
for _ in $(seq 100); do [ -s "$WORK/bus/address" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus/address")
start_keyring() {
  printf 'unlock-the-test-keyring' | gnome-keyring-daemon --foreground --unlock --components=secrets 2>/dev/null &
  KEYRING_PID=$!
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && return 0
    sleep 0.05
  done
  echo "gnome-keyring-daemon did not come up" >&2
  exit 1
}
start_keyring

failures=0
passed=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
SETTINGS="$XDG_CONFIG_HOME/respito/sync.json"

# name | standard input | exit code | stdout pattern | stderr pattern ("" = empty), then the arguments.
check() {
  local name=$1 input=$2 code=$3 out=$4 err=$5
  shift 5
  CODE=0
  (cd "$WORK/app" && printf '%s' "$input" | ./respito "$@") >"$WORK/out" 2>"$WORK/err" || CODE=$?
  OUT=$(cat "$WORK/out") ERR=$(cat "$WORK/err")
  local before=$failures
  [ "$CODE" -eq "$code" ] || fail "$name: exit code $CODE, not $code (stderr: $ERR)"
  if [ -z "$out" ]; then [ -z "$OUT" ] || fail "$name: printed '$OUT'"
  else grep -qE -- "$out" <<<"$OUT" || fail "$name: standard output '$OUT' lacks /$out/"; fi
  if [ -z "$err" ]; then [ -z "$ERR" ] || fail "$name: said '$ERR' on standard error"
  else grep -qE -- "$err" <<<"$ERR" || fail "$name: standard error '$ERR' lacks /$err/"; fi
  [ "$failures" -eq "$before" ] && passed=$((passed + 1))
  return 0
}
read_back() { "$READER" --read "$1" "$2" 2>/dev/null || true; }
# No file of the test's home, and no message, holds the password.
nowhere_but_the_keyring() {
  local secret=$1
  if grep -rlF -- "$secret" "$HOME" "$WORK/out" "$WORK/err" >/dev/null 2>&1; then
    fail "the password '$secret' is in $(grep -rlF -- "$secret" "$HOME" "$WORK/out" "$WORK/err" | head -n 1)"
  fi
}

URL=https://cal.example.org/dav/calendars/ann/personal/
check "set up from a pipe" $'pw-from-a-pipe-1\n' 0 "^Calendar sync is set up with $URL for ann; the password is in the system keyring\.\$" "" \
  --calendar "$URL" --user ann
[ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "set up printed $(wc -l <"$WORK/out") lines"
[ "$(read_back "$URL" ann)" = pw-from-a-pipe-1 ] || fail "the keyring holds '$(read_back "$URL" ann)' for ann"
grep -q "\"calendar\": \"$URL\"" "$SETTINGS" || fail "the settings lack the calendar: $(cat "$SETTINGS")"
grep -q '"user": "ann"' "$SETTINGS" || fail "the settings lack the user: $(cat "$SETTINGS")"
nowhere_but_the_keyring pw-from-a-pipe-1

check "the last line end is optional, a CR LF one is taken off" $'pw-crlf\r\n' 0 "set up" "" --calendar "$URL" --user ann
[ "$(read_back "$URL" ann)" = pw-crlf ] || fail "the keyring holds '$(read_back "$URL" ann)' after a CR LF line"
check "only the first line is the password" $'first-line\nsecond-line\n' 0 "set up" "" --calendar "$URL" --user ann
[ "$(read_back "$URL" ann)" = first-line ] || fail "the keyring holds '$(read_back "$URL" ann)' for two lines"

# Another user: the password of the one before is taken away.
check "another user" 'bob-pw' 0 "for bob;" "" --calendar "$URL" --user bob
[ "$(read_back "$URL" bob)" = bob-pw ] || fail "the keyring lacks bob's password"
[ -z "$(read_back "$URL" ann)" ] || fail "ann's password stayed in the keyring"
grep -q '"user": "bob"' "$SETTINGS" || fail "the settings lack bob"

cp "$SETTINGS" "$WORK/kept.json"
check "no password on standard input" '' 1 "" "No password came on standard input" --calendar "$URL" --user carol
check "an empty line" $'\n' 1 "" "No password came on standard input" --calendar "$URL" --user carol
check "a password longer than 4096 bytes" "$(head -c 5000 /dev/zero | tr '\0' x)" 1 "" "at most 4096 bytes" \
  --calendar "$URL" --user carol
check "a password that is no UTF-8" $'\xff\xfe\n' 1 "" "not UTF-8" --calendar "$URL" --user carol
check "plain http to another computer" 'pw' 1 "" "cal.example.org is plain http to another computer" \
  --calendar http://cal.example.org/dav/ --user carol
check "the password as an argument" 'pw' 2 "" "takes no other argument; the password comes on standard input" \
  --calendar "$URL" --user carol pw-as-an-argument
check "--calendar alone" 'pw' 2 "" "--calendar and --user go together" --calendar "$URL"
check "--user alone" 'pw' 2 "" "--calendar and --user go together" --user carol
check "not a web address" 'pw' 2 "" "is not the http or https address of a calendar" --calendar ftp://x/ --user carol
check "no user name" 'pw' 2 "" "--user needs the user name" --calendar "$URL" --user " "
check "with --add" 'pw' 2 "" "Give one of --add, --list, --find, --quit, --calendar and --sync" --calendar "$URL" --user carol --add x
cmp -s "$SETTINGS" "$WORK/kept.json" || fail "a refused set-up changed the settings: $(cat "$SETTINGS")"
[ -z "$(read_back "$URL" carol)" ] || fail "a refused set-up kept carol's password"

check "plain http to this computer" 'local-pw' 0 "set up with http://127.0.0.1:5232/ann/cal/ for ann" "" \
  --calendar http://127.0.0.1:5232/ann/cal/ --user ann
[ "$(read_back http://127.0.0.1:5232/ann/cal/ ann)" = local-pw ] || fail "the keyring lacks the local password"

# On a terminal the prompt goes to standard error and what is typed is not
# shown; the password is typed once the prompt is there.
WORK_PTY="$WORK/pty" python3 - "$WORK/app/respito" "$URL" <<'PY' || fail "on a terminal: $(cat "$WORK/pty" 2>/dev/null)"
import os, pty, sys, time
program, url = sys.argv[1], sys.argv[2]
pid, master = pty.fork()
if pid == 0:
    os.execv(program, [program, "--calendar", url, "--user", "dave"])
seen = b""
def read_until(text, seconds=20):
    global seen
    end = time.time() + seconds
    while text not in seen and time.time() < end:
        try:
            seen += os.read(master, 1024)
        except OSError:
            break
    return text in seen
ok = read_until(b"Password for dave: ")
os.write(master, b"typed-on-a-terminal-42\n")
done = read_until(b"system keyring.")
_, status = os.waitpid(pid, 0)
open(os.environ["WORK_PTY"], "wb").write(seen)
sys.exit(0 if ok and done and b"typed-on-a-terminal-42" not in seen and os.waitstatus_to_exitcode(status) == 0 else 1)
PY
[ "$(read_back "$URL" dave)" = typed-on-a-terminal-42 ] || fail "the keyring lacks the password typed on a terminal"

# Without a keyring: the reason, and the settings as they were.
cp "$SETTINGS" "$WORK/kept.json"
stop_keyring
check "no keyring" 'pw-without-a-keyring' 1 "" "The system keyring did not keep the password" --calendar "$URL" --user erin
cmp -s "$SETTINGS" "$WORK/kept.json" || fail "a failed keyring changed the settings"
nowhere_but_the_keyring pw-without-a-keyring

echo "$passed checks passed, $failures failed"
[ "$failures" -eq 0 ]
