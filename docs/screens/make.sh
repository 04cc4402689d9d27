#!/bin/sh
# Makes the README screenshots in docs/screens with brickplay-sim --shot, and
# montage.png, the five side by side at twice their size; then the replay
# page's, replay-phone.png and replay-desktop.png, in Chromium (replay.mjs),
# their colours cut to a palette so they stay small.
# Usage: docs/screens/make.sh [BRICKPLAY-SIM [SITE]]
#   (defaults: build/brickplay-sim, build-web/wasm/site)
# Builds nothing: build the simulator and the site (sh scripts/web.sh
# --build-only) first; the browser tests' packages come from
# tests/browser/setup.sh.
set -e
sim=${1:-build/brickplay-sim}
site=${2:-build-web/wasm/site}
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

if [ ! -f "$site/replay.html" ]; then
    echo "make.sh: no built site in $site (sh scripts/web.sh --build-only builds it)" >&2
    exit 2
fi
sh "$here/../../tests/browser/setup.sh"
BRICKPLAY_SITE=$(cd "$site" && pwd) BRICKPLAY_SIM=$(cd "$(dirname "$sim")" && pwd)/$(basename "$sim") \
    node "$here/replay.mjs"
/usr/bin/python3 - "$here" <<'PY'
import sys
from PIL import Image
here = sys.argv[1]
# The picture's own colours and the page's few greys: 128 without dithering
# keep both, at about a fifth of the bytes.
for name in ["replay-phone", "replay-desktop"]:
    shot = Image.open(f"{here}/{name}.png").convert("RGB")
    shot.quantize(colors=128, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(
        f"{here}/{name}.png", optimize=True)
PY
echo "make.sh: wrote title, options, play, quit, credits, montage, replay-phone and replay-desktop in $here"
