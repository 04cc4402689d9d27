#!/bin/sh
# Installs what is missing, builds and starts the game. Arguments go to the game.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKPLAY_WERROR=OFF >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target brickplay-sim
if [ -x build/brickplay ] || cmake --build build --target brickplay >/dev/null 2>&1; then
  exec build/brickplay "$@"
fi
# Until the desktop game exists: a title frame from the simulator.
printf 'frames 2\n' | build/brickplay-sim --shot 2=title.png - && echo "wrote title.png"
