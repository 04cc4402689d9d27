#!/bin/sh
# Makes the golden traces (tests/golden/) again from the scripts in
# tests/scripts/: run it after an intended change of what the game computes
# or draws, then read the diff before committing it.
set -eu
cd "$(dirname "$0")/.."
cmake --preset players >/dev/null
cmake --build --preset players -j 4 --target brickplay_tests
build/tests/brickplay_tests --gtest_also_run_disabled_tests --gtest_filter='GoldenTraces.DISABLED_Regenerate'
git status --short tests/golden
