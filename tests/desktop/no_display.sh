#!/bin/sh
# The desktop game where no display can be opened: --help and bad options
# need none, and the missing display is one clear line and a non-zero exit.
set -u
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" \
  LSAN_OPTIONS=suppressions="$(dirname "$0")/lsan.supp" "$game" "$@" >"$tmp/out" 2>"$tmp/err"; }
mkdir -m 700 "$tmp/run"

run --help; rc=$?
[ $rc -eq 0 ] || fail "--help gave $rc"
grep -q -- "--scale N" "$tmp/out" || fail "--help shows no usage"

for bad in "--bogus" "--scale" "--scale 0" "--scale x" "--root" "--record" "--fullscreen=1" "extra"; do
  # shellcheck disable=SC2086
  run $bad; rc=$?
  [ $rc -eq 2 ] || fail "'$bad' gave $rc, not 2"
  head -n 1 "$tmp/err" | grep -q "^brickplay: " || fail "'$bad' gave no message: $(cat "$tmp/err")"
done

run; rc=$?
[ $rc -ne 0 ] || fail "no display gave exit 0"
[ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "not one line: $(cat "$tmp/err")"
grep -q "display" "$tmp/err" || fail "the line does not say display: $(cat "$tmp/err")"
[ -d "$tmp/data/brickplay" ] || fail "the root folder was not made"
echo "ok no display"
