#!/bin/sh
# Makes the README screenshots in docs/screens with brickplay-sim --shot, and
# montage.png, the five side by side at twice their size.
# Usage: docs/screens/make.sh [BRICKPLAY-SIM]   (default: build/brickplay-sim)
# Builds nothing: build the simulator first.
set -e
sim=${1:-build/brickplay-sim}
here=$(cd "$(dirname "$0")" && pwd)
full="$here/../../tests/scripts/play_full_game.sim"
if [ ! -x "$sim" ]; then
    echo "make.sh: $sim is not an executable brickplay-sim" >&2
    exit 2
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

shot() {  # FRAME NAME SCRIPT: the frame after which NAME.png is taken
    "$sim" --root "$root" --shot "$1=$here/$2.png" "$3" 2>/dev/null
    [ -s "$here/$2.png" ] || { echo "make.sh: no $2.png" >&2; exit 1; }
}

shot 3 title "$here/title.sim"
shot 7 options "$here/options.sim"
shot 104 quit "$here/quit.sim"
# From the whole game: stage 4 with the short-paddle capsule falling, and the
# credits 300 frames into the ending (which starts after frame 7514). The
# PlayFullGame test checks both frames, so a script made anew that moves them
# fails there.
rm -f "$here/play.png" "$here/credits.png"
"$sim" --root "$root" --no-fb --shot "2314=$here/play.png" --shot "7814=$here/credits.png" "$full" 2>/dev/null
for name in play credits; do
    [ -s "$here/$name.png" ] || { echo "make.sh: no $name.png" >&2; exit 1; }
done

/usr/bin/python3 - "$here" <<'PY'
import sys
from PIL import Image
here = sys.argv[1]
names = ["title", "options", "play", "quit", "credits"]
gap = 16
shots = [Image.open(f"{here}/{n}.png").convert("RGB") for n in names]
w, h = shots[0].size
montage = Image.new("RGB", (len(shots) * 2 * w + (len(shots) - 1) * gap, 2 * h), (32, 32, 40))
for i, s in enumerate(shots):
    montage.paste(s.resize((2 * w, 2 * h), Image.NEAREST), (i * (2 * w + gap), 0))
montage.save(f"{here}/montage.png", optimize=True)
PY
echo "make.sh: wrote title, options, play, quit, credits and montage in $here"
