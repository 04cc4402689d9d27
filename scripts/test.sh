#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite twice:
# once as built for players and once under AddressSanitizer and
# UndefinedBehaviorSanitizer, failing on any report (the Windows programs,
# cross-built, are tested under Wine after the first). The second build leaves
# out the AVX2 loops, so the baseline loops of the blitter are tested too.
# Then the in-process suite of the arm64 cross-build runs under qemu, and
# each fuzz harness runs for 20 seconds (sh scripts/fuzz.sh SECONDS
# runs them longer).
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

# The browser game, tested in Chromium in the first build only.
sh scripts/web.sh --build-only
sh tests/browser/setup.sh

# The simulator for node, whose traces the players' build compares with the
# native simulator's.
cmake --preset node
cmake --build --preset node -j "$jobs"

# The builds are named in CMakePresets.json, each in a folder of its own.
cmake --preset players
cmake --build --preset players -j "$jobs"
ctest --preset players -j "$jobs"

# The Windows programs, cross-built with mingw-w64 and tested under Wine
# against the players' simulator, in the first build only. The Wine tests
# share one prefix, so they run one at a time and leave a core idle: the
# sanitizer build, at a lower priority, takes it meanwhile, and their report
# follows the build's.
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs" >build-windows/wine-tests.log 2>&1 &
wine=$!
built=0 wined=0
{ cmake --preset sanitize && nice cmake --build --preset sanitize -j "$jobs"; } || built=$?
wait "$wine" || wined=$?
cat build-windows/wine-tests.log
[ "$wined" -eq 0 ] && [ "$built" -eq 0 ] || exit 1
ctest --preset sanitize -j "$jobs"

# The in-process suite built for arm64 and run under qemu-aarch64: GoogleTest,
# the golden traces, the simulator's scripts and the fuzz corpora (no X
# server, browser or soak under emulation).
cmake --preset arm64
cmake --build --preset arm64 -j "$jobs"
ctest --preset arm64 -j "$jobs"

sh scripts/fuzz.sh 20
echo "test.sh: all tests passed"
