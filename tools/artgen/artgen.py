#!/usr/bin/python3
"""artgen: draws all of BrickPlay's artwork from code.

Writes resources/sprites.bmp (1000x480), resources/panel.bmp (240x370),
resources/title.bmp (240x320), the application icons
resources/icons/brickplay-N.png and the contact sheet docs/atlas.png.
Usage: tools/artgen/artgen.py [repository root]

Every sprite is drawn into its own image first; the sheets are then
assembled and each rectangle is compared with its own drawing, so two
rectangles that overlap in a sheet must agree on their shared pixels.
The output is byte-identical on every run: fixed palette, no timestamps.

One module a job: palette.py (the colours), draw.py (text and shapes),
sprites.py and screens.py (the drawings), atlas.py (where each goes, read
from the game's graphics/atlas.h by atlas_h.py), icons.py (the application icon) and
sheets.py (the bitmaps' bytes and the contact sheet).
"""
import hashlib
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

from PIL import PngImagePlugin

from atlas import assemble, atlas, check_grounds, overlaps
from atlas_h import AtlasError
from icons import ICON_SIZES, icon_ico, icon_png
from sheets import bmp_bytes, contact_sheet


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    try:
        rects = atlas()
    except AtlasError as e:
        sys.exit('artgen: %s' % e)
    for a, b, x, y, w, h in overlaps(rects):
        print('overlap: %s / %s at (%d,%d) %dx%d' % (a, b, x, y, w, h))
    check_grounds(rects)
    sheets = assemble(rects)
    for name in ('sprites', 'panel', 'title'):
        data = bmp_bytes(sheets[name])
        path = os.path.join(root, 'resources', name + '.bmp')
        with open(path, 'wb') as fh:
            fh.write(data)
        print('%s %s' % (hashlib.sha256(data).hexdigest()[:16], path))
    info = PngImagePlugin.PngInfo()
    info.add_text('Software', 'tools/artgen/artgen.py')
    contact_sheet(sheets, rects).save(os.path.join(root, 'docs', 'atlas.png'), pnginfo=info)
    icons = os.path.join(root, 'resources', 'icons')
    os.makedirs(icons, exist_ok=True)
    for n in ICON_SIZES:
        data = icon_png(n)
        path = os.path.join(icons, 'brickplay-%d.png' % n)
        with open(path, 'wb') as fh:
            fh.write(data)
        print('%s %s' % (hashlib.sha256(data).hexdigest()[:16], path))
    data = icon_ico()
    path = os.path.join(icons, 'brickplay.ico')
    with open(path, 'wb') as fh:
        fh.write(data)
    print('%s %s' % (hashlib.sha256(data).hexdigest()[:16], path))


if __name__ == '__main__':
    main()
