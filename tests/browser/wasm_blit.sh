#!/bin/sh
# The blitter's tables (tests/test_graphics_blit.cpp) in node, built from the
# browser game's build folders: the module with WebAssembly SIMD (its vector
# loops) and the one without (its plain loops).
# Usage: wasm_blit.sh BUILD_WEB   (build-web, made by sh scripts/web.sh --build-only)
set -u
web=$1
fail() { echo "FAIL: $*"; exit 1; }
command -v node >/dev/null || fail "node is not installed (scripts/packages/browser.list)"
# Debian's emscripten finds its optimiser's node modules here.
export NODE_PATH=/usr/share/nodejs
for module in wasm wasm-nosimd; do
  dir=$web/$module
  [ -f "$dir/CMakeCache.txt" ] || fail "$dir is not configured: run sh scripts/web.sh --build-only"
  log=$(cmake --build "$dir" --target brickplay_blit_tests 2>&1) || fail "building the blit tests in $dir: $(echo "$log" | tail -n 20)"
  node "$dir/brickplay_blit_tests.js" --gtest_brief=1 || fail "the blit tables in node ($module) failed"
  echo "ok blit tables in node ($module)"
done
