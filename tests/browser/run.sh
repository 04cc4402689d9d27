#!/bin/sh
# The browser tests: sh run.sh SITE SIM OUTPUTS
#   SITE     the built site (sh scripts/web.sh --build-only makes build-web/wasm/site)
#   SIM      brickplay-sim, which the tests compare the page with
#   OUTPUTS  a folder for what the tests leave (the phone screenshot, a recorded session)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 3 ]; then echo "usage: sh run.sh SITE SIM OUTPUTS" >&2; exit 2; fi
if [ ! -f "$1/index.html" ] || [ ! -f "$1/brickplay.wasm" ]; then
  echo "browser tests: no built site in $1 (sh scripts/web.sh --build-only builds it)" >&2
  exit 1
fi
command -v chromium >/dev/null 2>&1 || [ -n "${BRICKPLAY_CHROMIUM:-}" ] || {
  echo "browser tests: no chromium (scripts/setup.sh installs it)" >&2; exit 1; }
sh "$here/setup.sh"
mkdir -p "$3"
# One file a feature, each with its own server and Chromium (pages.mjs), one
# after another: the pacing checks want the page's animation frames on time.
# serve.test.mjs, which needs no browser, is a test of its own.
BRICKPLAY_SITE=$1 BRICKPLAY_SIM=$2 BRICKPLAY_OUTPUTS=$3 exec node --test --test-concurrency=1 \
  "$here/game.test.mjs" "$here/storage.test.mjs" "$here/gamepads.test.mjs" "$here/replay.test.mjs" \
  "$here/accessibility.test.mjs"
