#!/bin/sh
# Installs what is missing, builds the game and the simulator (the README's
# programs to run) and starts the game. Arguments go to the game
# (brickplay --help lists them).
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh build desktop
# The players' build (CMakePresets.json), the one scripts/test.sh tests.
cmake --preset players >/dev/null
cmake --build --preset players -j "$(nproc 2>/dev/null || echo 2)" --target brickplay brickplay-sim
exec build/brickplay "$@"
