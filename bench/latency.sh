#!/bin/sh
# Input to pixels, on the desktop (Xvfb) and in the page (headless
# Chromium), 80 moves a level on Easy, Normal and Hard:
#   sh bench/latency.sh [--moves N] [--levels easy,normal,hard] [--run-ahead N]
# Needs the players' build (build/: brickplay_timed, xprobe) and the site
# (build-web/wasm/site), and tests/browser/setup.sh's packages. A benchmark,
# not a test: run it on a quiet machine.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
moves=80 levels=easy,normal,hard ahead=""
while [ $# -gt 0 ]; do
  case "$1" in
    --moves) moves=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --run-ahead) ahead=$2; shift 2 ;;
    *) echo "latency: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -n "$ahead" ]; then
  python3 "$here/latency.py" --moves "$moves" --levels "$levels" --game-args "--run-ahead $ahead"
  node "$here/latency_page.mjs" --moves "$moves" --levels "$levels" --query "runahead=$ahead"
else
  python3 "$here/latency.py" --moves "$moves" --levels "$levels"
  node "$here/latency_page.mjs" --moves "$moves" --levels "$levels"
fi
