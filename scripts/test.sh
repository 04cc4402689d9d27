#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite twice:
# once as built for players and once under AddressSanitizer and
# UndefinedBehaviorSanitizer, failing on any report. The second build leaves
# out the AVX2 loops, so the baseline loops of the blitter are tested too.
# Then each fuzz harness runs for 20 seconds (sh scripts/fuzz.sh SECONDS
# runs them longer).
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

# The browser game, tested in Chromium in the first build only.
sh scripts/web.sh --build-only
sh tests/browser/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKPLAY_WERROR=ON -DBRICKPLAY_BROWSER_TESTS=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBRICKPLAY_WERROR=ON -DBRICKPLAY_SANITIZE=ON -DBRICKPLAY_BENCH=OFF -DBRICKPLAY_AVX2=OFF
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

sh scripts/fuzz.sh 20
echo "test.sh: all tests passed"
