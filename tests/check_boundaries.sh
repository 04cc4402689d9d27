#!/bin/sh
# The game's boundaries, checked on the source tree:
# - game code (shell/, graphics/, game/) takes every platform service from
#   platform/platform.h: no host headers, and rand only as the device's ce::rand;
# - every game variable is declared in the index, so no .cpp declares an extern.
set -u
cd "${1:-.}"
status=0
game="shell graphics game"
hits=$(grep -rnE '#include *<(SDL|unistd|fcntl|sys/|emscripten|windows|pthread|dlfcn|X11)' $game)
if [ -n "$hits" ]; then echo "host headers in game code:"; echo "$hits"; status=1; fi
hits=$(grep -rnE '(^|[^:a-zA-Z_])(std::)?s?rand *\(' $game --include='*.cpp' --include='*.h' | grep -v 'ce::rand')
if [ -n "$hits" ]; then echo "rand not from the platform stand-in:"; echo "$hits"; status=1; fi
hits=$(grep -rnE '^\s*extern\b' $game --include='*.cpp')
if [ -n "$hits" ]; then echo "extern declarations outside headers:"; echo "$hits"; status=1; fi
[ $status -eq 0 ] && echo "boundaries hold"
exit $status
