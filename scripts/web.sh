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
sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's emscripten finds its optimiser's node modules here.
export NODE_PATH=/usr/share/nodejs
mkdir -p build-web
# The embedder runs at build time, so it is built for this machine.
if [ ! -x build-web/embed ] || [ tools/embed/embed.cpp -nt build-web/embed ]; then
  c++ -std=c++20 -O2 -o build-web/embed tools/embed/embed.cpp
fi
# The module with WebAssembly SIMD, and the one without for older browsers;
# their JavaScript is the same, and the page loads the module it can run.
emcmake cmake -S platform/browser -B build-web/wasm -DCMAKE_BUILD_TYPE=Release -DBRICKPLAY_EMBED="$PWD/build-web/embed" >/dev/null
emcmake cmake -S platform/browser -B build-web/wasm-nosimd -DCMAKE_BUILD_TYPE=Release -DBRICKPLAY_WASM_SIMD=OFF \
  -DBRICKPLAY_EMBED="$PWD/build-web/embed" >/dev/null
cmake --build build-web/wasm -j "$jobs"
cmake --build build-web/wasm-nosimd -j "$jobs" --target brickplay
site=build-web/wasm/site
if ! cmp -s build-web/wasm/brickplay.js build-web/wasm-nosimd/brickplay.js; then
  echo "web.sh: the two modules need different JavaScript; the site would not work without SIMD" >&2
  exit 1
fi
cp build-web/wasm-nosimd/brickplay.wasm "$site/brickplay-nosimd.wasm"
echo "web.sh: the site is in $site"
[ $serve -eq 1 ] || exit 0
exec node platform/browser/serve.mjs --root "$site" --port "$port"
