#!/bin/sh
# The desktop game where no display can be opened: --help and bad options
# need none, and the missing display is one clear line and a non-zero exit.
# What the user runs meanwhile does not matter: every copy here keeps its
# lock in this test's folder (XDG_RUNTIME_DIR, or TMPDIR when that is unset),
# and the test itself holds the locks of a copy the user runs, as such a
# copy would, to prove it.
set -u
game=$1
tmp=$(mktemp -d)
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" \
  TMPDIR="$tmp" LSAN_OPTIONS=suppressions="$(dirname "$0")/lsan.supp":print_suppressions=0 "$game" "$@" \
  >"$tmp/out" 2>"$tmp/err"; }
mkdir -m 700 "$tmp/run"

# The user's running copy: its lock in the user's runtime folder and in the
# folder a copy without one uses, held until the test ends.
user_run=${XDG_RUNTIME_DIR:-}
shared="/tmp/brickplay-$(id -u)"
[ -d "$shared" ] || mkdir -m 700 "$shared" 2>/dev/null
locks="$shared/brickplay.lock"
[ -n "$user_run" ] && [ -d "$user_run" ] && locks="$locks $user_run/brickplay.lock"
command -v flock >/dev/null 2>&1 || fail "flock (util-linux) is needed to hold a running copy's lock"
# shellcheck disable=SC2086
sh -c 'exec 8>>"$1" && flock -n 8 || exit 1
        if [ -n "${2:-}" ]; then exec 9>>"$2" && flock -n 9 || exit 1; fi
        echo held; exec sleep 300' - $locks \
  >"$tmp/held" 2>&1 &
holder=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do grep -q held "$tmp/held" && break; sleep 0.1; done
grep -q held "$tmp/held" || echo "note: a copy of the game runs for this user already; its locks stand in for ours"

run --help; rc=$?
[ $rc -eq 0 ] || fail "--help gave $rc"
grep -q -- "--scale N" "$tmp/out" || fail "--help shows no usage"
for text in "--device-speed MS|off" "--no-autopause" "Left, Right" "P, Pause" "gamepad" "B: launch"; do
  grep -qF -- "$text" "$tmp/out" || fail "--help does not mention '$text'"
done
! grep -qi "drag" "$tmp/out" || fail "--help says drag, where moving the mouse steers"

for bad in "--bogus" "--scale" "--scale 0" "--scale x" "--root" "--record" "--fullscreen=1" "extra" \
           "--device-speed" "--device-speed fast" "--device-speed 0" "--device-speed 1001" "--device-speed 08" \
           "--device-speed -8" "--device-speed=" "--no-autopause=1"; do
  # shellcheck disable=SC2086
  run $bad; rc=$?
  [ $rc -eq 2 ] || fail "'$bad' gave $rc, not 2"
  head -n 1 "$tmp/err" | grep -q "^brickplay: .* (try --help)$" || fail "'$bad' gave no message: $(cat "$tmp/err")"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "'$bad' printed more than one line: $(cat "$tmp/err")"
  [ ! -s "$tmp/out" ] || fail "'$bad' printed on stdout: $(cat "$tmp/out")"
done

# Each way of finding no display is one accurate line on stderr and exit 1.
# A display no X server can be at, whatever other tests start meanwhile: a
# path in our own folder, where no server listens (Xlib reads no display in it).
nox="$tmp/no-x-server"
check_failure() {  # WANTED-TEXT [-u NAME] [NAME=VALUE]...
  want=$1; shift
  unset_name=NOTHING_TO_UNSET
  if [ "${1:-}" = "-u" ]; then unset_name=$2; shift 2; fi
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" \
    TMPDIR="$tmp" LSAN_OPTIONS=suppressions="$(dirname "$0")/lsan.supp":print_suppressions=0 "$@" \
    sh -c 'unset "$1"; shift; exec "$@"' - "$unset_name" "$game" >"$tmp/out" 2>"$tmp/err"; rc=$?
  [ $rc -eq 1 ] || fail "$*: exit $rc, not 1"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$*: not one line: $(cat "$tmp/err")"
  grep -qF "brickplay: $want" "$tmp/err" || fail "$*: '$(cat "$tmp/err")' does not say '$want'"
}
check_failure "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"
check_failure "cannot reach the X server of DISPLAY=$nox" DISPLAY="$nox"
check_failure "cannot reach the X server of DISPLAY=$nox" -u XDG_RUNTIME_DIR DISPLAY="$nox"
check_failure "cannot reach the X server of DISPLAY=$nox" SDL_VIDEODRIVER=x11 DISPLAY="$nox"
check_failure "no display to open the window on: WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR" -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-x
check_failure "cannot reach the Wayland compositor of WAYLAND_DISPLAY=wayland-x" WAYLAND_DISPLAY=wayland-x
check_failure "no usable video driver: SDL_VIDEODRIVER=nosuch cannot be used" SDL_VIDEODRIVER=nosuch DISPLAY="$nox"
[ -d "$tmp/data/brickplay" ] || fail "the root folder was not made"

# A path in a message is escaped, as the simulator writes it: no raw byte
# of it reaches the terminal.
esc=$(printf '\033')
run --root "/proc/no${esc}]0;x"
grep -qF 'brickplay: cannot make the folder /proc/no\x1b]0;x (' "$tmp/err" || fail "--root not escaped: $(cat -v "$tmp/err")"
! grep -q "$esc" "$tmp/err" || fail "a raw escape byte on stderr: $(cat -v "$tmp/err")"
echo "ok no display"
