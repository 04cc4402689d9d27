#!/bin/sh
# What the game's include path cannot express. That path reaches only the
# game's own folders and platform/platform.h (CMakeLists.txt), so host.h,
# the backends and the tools do not compile in game code; this checks the rest
# on the source tree of the game (shell/, graphics/, game/):
# - no include climbs out of its folder or names an absolute path;
# - no system header of a host (SDL, POSIX, the browser, X11);
# - rand only as the device's ce::rand;
# - every game variable is declared in the index, so no .cpp declares an extern.
set -u
cd "${1:-.}"
status=0
game="shell graphics game"
hits=$(grep -rnE '#include *["<](\.\.|/)' $game)
if [ -n "$hits" ]; then echo "includes outside the game's include path:"; echo "$hits"; status=1; fi
hits=$(grep -rnE '#include *<(SDL|unistd|fcntl|sys/|emscripten|windows|pthread|dlfcn|X11)' $game)
if [ -n "$hits" ]; then echo "host headers in game code:"; echo "$hits"; status=1; fi
hits=$(grep -rnE '(^|[^:a-zA-Z_])(std::)?s?rand *\(' $game --include='*.cpp' --include='*.h' | grep -v 'ce::rand')
if [ -n "$hits" ]; then echo "rand not from the platform stand-in:"; echo "$hits"; status=1; fi
hits=$(grep -rnE '^\s*extern\b' $game --include='*.cpp')
if [ -n "$hits" ]; then echo "extern declarations outside headers:"; echo "$hits"; status=1; fi
[ $status -eq 0 ] && echo "boundaries hold"
exit $status
