#!/bin/sh
# Installs what is missing, builds the browser game into one folder
# (build-web/wasm/site) and serves it on 127.0.0.1, printing the address.
#   sh scripts/web.sh [--port N] [--build-only]
set -eu
cd "$(dirname "$0")/.."
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }; port=$2; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "usage: sh scripts/web.sh [--port N] [--build-only]" >&2; exit 2 ;;
  esac
done
sh scripts/setup.sh build browser
jobs=$(nproc 2>/dev/null || echo 2)
# The module with WebAssembly SIMD, and the one without for older browsers
# (the browser presets of CMakePresets.json); their JavaScript is the same,
# and the page loads the module it can run.
for preset in browser browser-nosimd; do
  dir=build-web/wasm
  [ $preset = browser ] || dir=build-web/wasm-nosimd
  cmake --preset $preset >/dev/null
  cmake --build --preset $preset -j "$jobs"
done
site=build-web/wasm/site
# The game's module and the replay view's.
for module in brickplay brickplay-replay; do
  if ! cmp -s build-web/wasm/$module.js build-web/wasm-nosimd/$module.js; then
    echo "web.sh: the two $module modules need different JavaScript; the site would not work without SIMD" >&2
    exit 1
  fi
  cp build-web/wasm-nosimd/$module.wasm "$site/$module-nosimd.wasm"
done
echo "web.sh: the site is in $site"
[ $serve -eq 1 ] || exit 0
exec node hosts/browser/serve.mjs --root "$site" --port "$port"
