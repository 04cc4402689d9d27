#!/bin/sh
# Cross-builds the Windows programs (brickplay.exe and brickplay-sim.exe for
# x86-64, statically linked) into build-windows with mingw-w64, installing
# what is missing. Its tests (ctest --preset windows) run them under Wine.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh build windows
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
echo "windows.sh: the programs are in build-windows"
