#!/bin/sh
# The game's reach, checked on its source tree (shell/, graphics/, game/).
# Every target shares one include root, the repository, so the game's
# includes are held here to its own folders, the device's platform.h and
# the resource ids; device.h, the backends, the hosts and the tools are out
# of its reach:
# - a quoted include names a file of the same folder or one of those;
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
hits=$(grep -rnE '#include *"[^"]*/' $game | grep -vE '#include *"((shell|graphics|game/(flow|play|score))/[a-z_]+\.(h|inc)|device/platform\.h|resources/resource\.h)"')
if [ -n "$hits" ]; then echo "includes the game may not reach:"; echo "$hits"; status=1; fi
hits=$(grep -rnE '#include *<(SDL|unistd|fcntl|sys/|emscripten|windows|pthread|dlfcn|X11)' $game)
if [ -n "$hits" ]; then echo "host headers in game code:"; echo "$hits"; status=1; fi
hits=$(grep -rnE '(^|[^:a-zA-Z_])(std::)?s?rand *\(' $game --include='*.cpp' --include='*.h' | grep -v 'ce::rand')
if [ -n "$hits" ]; then echo "rand not from the platform stand-in:"; echo "$hits"; status=1; fi
hits=$(grep -rnE '^\s*extern\b' $game --include='*.cpp')
if [ -n "$hits" ]; then echo "extern declarations outside headers:"; echo "$hits"; status=1; fi
[ $status -eq 0 ] && echo "boundaries hold"
exit $status
