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
"""
import hashlib
import io
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont, PngImagePlugin

FONT_DIR = '/usr/share/fonts/truetype/dejavu/'
BOLD = FONT_DIR + 'DejaVuSans-Bold.ttf'
COND = FONT_DIR + 'DejaVuSansCondensed-Bold.ttf'
BLACK = (0, 0, 0)
ITALIC = 0.25  # shear of italic text: pixels to the right per row upwards

# ---------------------------------------------------------------- palette

HUES = [
    ('red', (232, 40, 40)),
    ('orange', (245, 130, 20)),
    ('yellow', (245, 215, 30)),
    ('green', (40, 200, 60)),
    ('cyan', (30, 210, 230)),
    ('blue', (40, 90, 235)),
    ('magenta', (215, 40, 200)),
    ('pink', (240, 110, 170)),
    ('slate', (90, 100, 130)),
]


def rgb565(c):
    return ((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3)


def shade(base, level):
    """Level 0..15 of a hue ramp; 9 is the base colour."""
    if level <= 9:
        f = 0.16 + 0.84 * level / 9.0
        return tuple(int(round(v * f)) for v in base)
    t = (level - 9) / 6.0 * 0.9
    return tuple(int(round(v + (255 - v) * t)) for v in base)


def build_palette():
    pal = [BLACK]
    ramps = {}
    for name, base in HUES:
        ramps[name] = [shade(base, l) for l in range(16)]
    ramps['grey'] = [(g, g, g + min(8, 255 - g)) if l < 15 else (255, 255, 255)
                     for l, g in ((l, 24 + l * 15) for l in range(16))]
    for name in sorted(ramps):
        pal.extend(ramps[name])
    for c in pal[1:]:
        # A colour that converts to 0 would be a hole in opaque art.
        assert rgb565(c) != 0, c
    assert len(pal) <= 255
    pal.extend([BLACK] * (256 - len(pal)))  # entry 255 stays black too
    return pal, ramps


PALETTE, RAMPS = build_palette()


def C(hue, level):
    return RAMPS[hue][max(0, min(15, int(round(level))))]


# ---------------------------------------------------------------- masks

class Mask:
    """A small binary bitmap with the text baseline it was rendered at."""

    def __init__(self, w, h, base=0):
        self.w, self.h, self.base = w, h, base
        self.b = bytearray(w * h)

    def get(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h and self.b[y * self.w + x]

    def set(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.b[y * self.w + x] = 1

    def points(self):
        for y in range(self.h):
            for x in range(self.w):
                if self.b[y * self.w + x]:
                    yield x, y

    def crop(self):
        pts = list(self.points())
        x0 = min(p[0] for p in pts)
        x1 = max(p[0] for p in pts)
        y0 = min(p[1] for p in pts)
        y1 = max(p[1] for p in pts)
        m = Mask(x1 - x0 + 1, y1 - y0 + 1, self.base - y0)
        for x, y in pts:
            m.set(x - x0, y - y0)
        return m

    def pad(self, n):
        m = Mask(self.w + 2 * n, self.h + 2 * n, self.base + n)
        for x, y in self.points():
            m.set(x + n, y + n)
        return m

    def shear(self, k):
        """Italic: each row moves right by k per row above the baseline."""
        shifts = [int((self.base - y) * k + 0.5 + 64) - 64 for y in range(self.h)]
        lo = min(shifts)
        m = Mask(self.w + max(shifts) - lo, self.h, self.base)
        for x, y in self.points():
            m.set(x + shifts[y] - lo, y)
        return m

    def dilate(self):
        """Grown by one pixel all round (8-neighbourhood), same size."""
        m = Mask(self.w, self.h, self.base)
        for x, y in self.points():
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    m.set(x + dx, y + dy)
        return m

    def minus(self, other):
        m = Mask(self.w, self.h, self.base)
        for x, y in self.points():
            if not other.get(x, y):
                m.set(x, y)
        return m

    def shifted(self, dx, dy):
        m = Mask(self.w, self.h, self.base)
        for x, y in self.points():
            m.set(x + dx, y + dy)
        return m


_fonts = {}


def font(path, size):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


def text_mask(text, path, size, spacing=0, threshold=110):
    """Renders text and thresholds the anti-aliasing away, cropped to ink."""
    f = font(path, size)
    width = int(sum(f.getlength(ch) + spacing for ch in text)) + size * 2
    im = Image.new('L', (width, size * 3))
    d = ImageDraw.Draw(im)
    x = float(size // 2)
    base = size * 2
    for ch in text:
        d.text((x, base), ch, font=f, fill=255, anchor='ls')
        x += f.getlength(ch) + spacing
    m = Mask(im.width, im.height, base)
    data = im.tobytes()
    for i, v in enumerate(data):
        if v >= threshold:
            m.b[i] = 1
    return m.crop()


def fit_size(texts, path, max_w, max_h, extra_w=0, extra_h=0, shear=0.0,
             spacing=0, limit=60):
    """Largest size at which every text fits max_w x max_h with its decoration."""
    best = 6
    for size in range(6, limit):
        ok = True
        for t in texts:
            m = text_mask(t, path, size, spacing)
            if shear:
                m = m.shear(shear)
            if m.w + extra_w > max_w or m.h + extra_h > max_h:
                ok = False
        if ok:
            best = size
    return best


def vgrad(stops, height):
    """Colour by row: stops is a list of colours from top to bottom."""
    def f(x, y):
        if height <= 1:
            return stops[0]
        t = y / float(height - 1) * (len(stops) - 1)
        return stops[min(len(stops) - 1, int(t + 0.5))]
    return f


def ramp_grad(hue, top, bottom, height):
    def f(x, y):
        t = 0.0 if height <= 1 else y / float(height - 1)
        return C(hue, top + (bottom - top) * t)
    return f


def paint(im, mask, ox, oy, colour):
    px = im.load()
    for x, y in mask.points():
        X, Y = ox + x, oy + y
        if 0 <= X < im.width and 0 <= Y < im.height:
            px[X, Y] = colour(x, y) if callable(colour) else colour


def new(w, h, fill=BLACK):
    return Image.new('RGB', (w, h), fill)


def fill_rect(im, x0, y0, x1, y1, colour):
    """Inclusive corners."""
    px = im.load()
    for y in range(max(0, y0), min(im.height, y1 + 1)):
        for x in range(max(0, x0), min(im.width, x1 + 1)):
            px[x, y] = colour(x, y) if callable(colour) else colour


def bevel_box(im, x0, y0, x1, y1, hue, light, face_top, face_bottom, dark,
              ring=1):
    """Raised box: light top/left edges, dark bottom/right, graded face."""
    h = y1 - y0 + 1
    fill_rect(im, x0, y0, x1, y1,
              lambda x, y: C(hue, face_top + (face_bottom - face_top) *
                             (y - y0) / max(1, h - 1)))
    for r in range(ring):
        fade = r * 2
        fill_rect(im, x0 + r, y0 + r, x1 - r, y0 + r, C(hue, light - fade))
        fill_rect(im, x0 + r, y0 + r, x0 + r, y1 - r, C(hue, light - 1 - fade))
        fill_rect(im, x0 + r, y1 - r, x1 - r, y1 - r, C(hue, dark + fade))
        fill_rect(im, x1 - r, y0 + r, x1 - r, y1 - r, C(hue, dark + 1 + fade))


def styled_text(im, mask, ox, oy, fill, outline=None, shadow=None):
    """Text with an optional 1-pixel outline and a drop shadow below right."""
    m = mask.pad(2)
    ox -= 2
    oy -= 2
    if shadow is not None:
        sh = (m.dilate() if outline is not None else m).shifted(1, 1)
        paint(im, sh, ox, oy, shadow)
    if outline is not None:
        paint(im, m.dilate(), ox, oy, outline)
    paint(im, m, ox, oy, lambda x, y: fill(x - 2, y - 2) if callable(fill) else fill)


# ---------------------------------------------------------------- sprites

BALL_ROWS = [3, 7, 7, 9, 9, 9, 7, 7, 3]  # 61 pixels, a round 9x9 ball


def ball(hue):
    im = new(9, 9)
    px = im.load()
    for y, wd in enumerate(BALL_ROWS):
        x0 = (9 - wd) // 2
        for x in range(x0, x0 + wd):
            d = ((x - 3.0) ** 2 + (y - 2.8) ** 2) ** 0.5  # lit from top left
            px[x, y] = C(hue, max(3, 15.4 - d * 1.9))
    return im


TINY = {  # 3x5 letters for the capsules
    'E': ['###', '#..', '##.', '#..', '###'],
    'S': ['###', '#..', '###', '..#', '###'],
    'R': ['##.', '#.#', '##.', '#.#', '#.#'],
    'F': ['###', '#..', '##.', '#..', '#..'],
    'T': ['###', '.#.', '.#.', '.#.', '.#.'],
}
CAPSULE_ROWS = [(2, 14), (1, 15), (0, 16), (0, 16), (1, 15), (2, 14)]


def capsule(hue, letter):
    im = new(17, 6)
    px = im.load()
    levels = [13, 11, 9, 8, 6, 4]
    for y, (a, b) in enumerate(CAPSULE_ROWS):
        for x in range(a, b + 1):
            edge = 1 if x in (a, b) else 0
            px[x, y] = C(hue, levels[y] - edge)
    ink = C('orange', 3) if hue == 'yellow' else C('grey', 15)
    for y, row in enumerate(TINY[letter]):
        for x, ch in enumerate(row):
            if ch == '#':
                px[7 + x, y] = ink
    return im


def quit_icon():
    im = new(12, 11)
    bevel_box(im, 0, 0, 11, 10, 'blue', 13, 11, 6, 3)
    for x, y in ((0, 0), (1, 0), (0, 1), (11, 0), (10, 0), (11, 1),
                 (0, 10), (1, 10), (0, 9), (11, 10), (10, 10), (11, 9)):
        im.putpixel((x, y), BLACK)
    for i in range(5):  # a white cross, two pixels thick
        for x in (3 + i, 4 + i, 7 - i, 8 - i):
            im.putpixel((x, 3 + i), C('grey', 15))
    return im


def brick(hue):
    im = new(29, 15)
    px = im.load()
    for y in range(15):
        for x in range(29):
            l = 10 if y < 7 else 8
            if y == 0:
                l = 14
            elif x == 0:
                l = 12
            elif y == 14:
                l = 3
            elif x == 28:
                l = 4
            elif y == 13 or x == 27:
                l = 6
            elif y == 1 or x == 1:
                l = 12
            px[x, y] = C(hue, l)
    for x in range(3, 11):  # gloss streak
        px[x, 3] = C(hue, 14)
    px[3, 4] = C(hue, 13)
    return im


def hard_frame():
    im = new(29, 15)
    px = im.load()
    for y in range(15):
        for x in range(29):
            r = min(x, y, 28 - x, 14 - y)
            if r >= 3:
                continue  # inside stays transparent
            top_left = (x + y) < (28 - x + 14 - y)
            if r == 0:
                l = 14 if top_left else 4
            elif r == 1:
                l = 10
            else:
                l = 6 if top_left else 12  # inner edge: sunk
            px[x, y] = C('grey', l)
    for x, y in ((1, 1), (27, 1), (1, 13), (27, 13)):
        px[x, y] = C('grey', 15)  # rivets
    return im


PADDLE_SPAN = {-2: (22, 66), -1: (16, 65), 0: (12, 66), 1: (8, 67), 2: (5, 69), 3: (2, 71)}
CAP_ROWS = {0: (7, 8), 1: (6, 9), 2: (5, 10)}  # pointed tips
RED_ROWS = [12, 14, 12, 10, 9, 7, 5, 3]
SILVER_ROWS = [12, 15, 14, 12, 10, 8, 6, 4]


def paddle(anim):
    a, b = PADDLE_SPAN[anim]
    im = new(78, 15)
    px = im.load()
    for x in range(a, b + 1):
        k = min(x - a, b - x)
        y0, y1 = CAP_ROWS.get(k, (4, 11))
        for y in range(y0, y1 + 1):
            if k < 7:
                c = C('red', RED_ROWS[y - 4])
            elif k == 7:
                c = C('grey', SILVER_ROWS[y - 4] - 5)  # groove between cap and bar
            else:
                c = C('grey', SILVER_ROWS[y - 4])
            px[x, y] = c
    mid = (a + b) // 2
    for x in (mid - 1, mid + 1):  # small grip marks
        for y in range(6, 10):
            px[x, y] = C('blue', 9 + (8 - y))
    return im


def glyph_cell(w, h, mask, ox, baseline, fill, outline=None, shadow=None):
    im = new(w, h)
    styled_text(im, mask, ox, baseline - mask.base, fill, outline, shadow)
    return im


def score_digits():
    size = fit_size('0123456789', COND, 7, 11)
    cells = []
    masks = [text_mask(str(d), COND, size) for d in range(10)]
    asc = max(m.base for m in masks)
    for m in masks:
        ox = (16 - m.w + 1) // 2
        cells.append(glyph_cell(16, 15, m, ox, 2 + asc,
                                ramp_grad('red', 13, 7, m.h)))
    return cells, size, 2 + asc


def score_label(size, baseline):
    im = new(45, 15)
    s = text_mask('S', COND, size)
    rest = text_mask('CORE', COND, size)
    styled_text(im, s, 1, baseline - s.base, ramp_grad('red', 13, 7, s.h))
    styled_text(im, rest, 1 + s.w + 1, baseline - rest.base,
                ramp_grad('blue', 13, 8, rest.h))
    return im


def times_sign(im, cx, cy, r, colour):
    for i in range(-r, r + 1):
        for t in (0, 1):
            for x, y in ((cx + i + t, cy + i), (cx - i + t, cy + i)):
                im.putpixel((x, y), colour(y) if callable(colour) else colour)


def lives_art():
    size = fit_size('1234', BOLD, 9, 13)
    b = text_mask('B', BOLD, size)
    baseline = 4 + b.base
    label = new(31, 21)
    styled_text(label, b, 2, baseline - b.base, ramp_grad('blue', 13, 7, b.h))
    times_sign(label, 20, baseline - b.h // 2, 3, C('blue', 11))
    digits = [new(15, 21)]  # the blank cell shown with no life left
    for n in '1234':
        m = text_mask(n, BOLD, size)
        # Columns 0..4 of the "1" cell are also the blank cell's: keep them clear.
        ox = 5 + (9 - m.w) // 2
        digits.append(glyph_cell(15, 21, m, ox, baseline,
                                 ramp_grad('blue', 13, 7, m.h)))
    return label, digits


def blue_box(w, h):
    im = new(w, h)
    bevel_box(im, 0, 0, w - 1, h - 1, 'blue', 12, 9, 6, 3)
    return im


def stage_numbers():
    size = fit_size('123456789', COND, 6, 8)
    masks = {n: text_mask(str(n), COND, size) for n in range(10)}
    asc = max(m.base for m in masks.values())
    cells = {}
    for n, m in masks.items():
        im = blue_box(8, 12)
        styled_text(im, m, 1 + (6 - m.w + 1) // 2, 2 + asc - m.base, C('grey', 15))
        cells[n] = im
    return cells


def stage_banner():
    im = new(67, 16)
    bevel_box(im, 0, 0, 66, 15, 'blue', 12, 9, 5, 3, ring=2)
    size = fit_size(['STAGE'], BOLD, 60, 11, extra_w=1, extra_h=1, spacing=1)
    m = text_mask('STAGE', BOLD, size, spacing=1)
    styled_text(im, m, (67 - m.w) // 2, (16 - m.h) // 2, C('grey', 15),
                shadow=C('blue', 2))
    return im


def menu_label(text, w, h):
    # one clear pixel all round, one more for the shadow
    size = fit_size([text], BOLD, w - 2, h - 2, extra_w=1, extra_h=1, shear=ITALIC)
    return size


def menu_labels():
    boxes = [('START', 66), ('OPTION', 76), ('EXIT', 48)]
    size = min(menu_label(t, w, 13) for t, w in boxes)
    out = {}
    for t, w in boxes:
        m = text_mask(t, BOLD, size).shear(ITALIC)
        im = new(w, 13)
        styled_text(im, m, 1, 1, ramp_grad('blue', 14, 7, m.h),
                    shadow=C('blue', 3))
        out[t] = im
    return out


DIM = C('grey', 10)  # light enough to read on the lit label's red


def option_labels():
    group = [('LEVEL', 51, 12), ('EASY', 45, 14), ('NORMAL', 67, 12), ('HARD', 44, 12)]
    size = min(fit_size([t], BOLD, w - 4, h - 2) for t, w, h in group)
    back = fit_size(['BACK'], COND, 29 - 2, 12 - 2)
    dim, lit = {}, {}
    for t, w, h in group + [('BACK', 29, 12)]:
        m = text_mask(t, COND if t == 'BACK' else BOLD, back if t == 'BACK' else size)
        # EASY's taller box keeps the letters on the same line as the others
        ox, oy = (w - m.w + 1) // 2, (min(h, 12) - m.h + 1) // 2
        im = new(w, h)
        paint(im, m, ox, oy, DIM)
        dim[t] = im
        if t in ('EASY', 'NORMAL', 'HARD'):
            box = new(w, h)
            bevel_box(box, 0, 0, w - 1, h - 1, 'red', 12, 7, 5, 3)
            paint(box, m, ox, oy, BLACK)  # the letters are cut out
            lit[t] = box
    return dim, lit


def continue_button():
    im = new(106, 29)
    bevel_box(im, 0, 0, 105, 28, 'blue', 13, 9, 5, 2, ring=2)
    size = fit_size(['CONTINUE'], BOLD, 96, 19, extra_w=2, extra_h=2)
    m = text_mask('CONTINUE', BOLD, size)
    styled_text(im, m, (106 - m.w) // 2, (29 - m.h) // 2,
                ramp_grad('red', 12, 7, m.h), outline=C('grey', 15),
                shadow=C('blue', 2))
    return im


def dialog_question():
    im = new(142, 40)
    size = fit_size(['QUIT GAME?'], BOLD, 138, 36, extra_w=3, extra_h=3, shear=ITALIC)
    m = text_mask('QUIT GAME?', BOLD, size).shear(ITALIC)
    stops = [C('yellow', 15), C('yellow', 13), C('yellow', 11), C('yellow', 9),
             C('orange', 10), C('orange', 9), C('orange', 8), C('red', 9)]
    styled_text(im, m, (142 - m.w) // 2, (40 - m.h) // 2, vgrad(stops, m.h),
                outline=C('blue', 1), shadow=C('blue', 0))
    return im


def dialog_digits():
    digits = '9876543210'
    size = fit_size(list(digits), BOLD, 31, 26, extra_w=3, extra_h=3, shear=ITALIC)
    masks = {d: text_mask(d, BOLD, size).shear(ITALIC) for d in digits}
    asc = max(m.base for m in masks.values())
    stops = [C('grey', 15), C('grey', 15), C('blue', 14), C('blue', 13), C('blue', 12)]
    cells = {}
    for d, m in masks.items():
        im = new(35, 30)
        # Column 34 is shared with the next cell, so glyphs stay in 1..33.
        styled_text(im, m, 1 + (32 - m.w) // 2, 2 + asc - m.base,
                    vgrad(stops, m.h), outline=C('blue', 3), shadow=C('blue', 1))
        cells[d] = im
    return cells


def dialog_answers():
    im = new(130, 30)
    size = fit_size(['YES', 'NO'], COND, 30, 24, extra_w=3, extra_h=3, shear=ITALIC)
    for text, left, width, fill in (
            ('YES', 0, 50, ramp_grad('blue', 14, 10, 20)),
            ('NO', 80, 31, vgrad([C('grey', 15), C('grey', 14), C('grey', 12)], 20))):
        m = text_mask(text, BOLD, size).shear(ITALIC)
        styled_text(im, m, left + 1 + (width - 3 - m.w) // 2, (29 - m.h) // 2,
                    fill, outline=C('blue', 1), shadow=C('blue', 0))
    return im


def backdrop():
    im = new(240, 320)
    px = im.load()
    # Plain weave: pink strands run across, blue strands run down, each
    # 6 pixels wide with 2-pixel gaps; at a crossing one of them lies on top.
    across = [3, 4, 5, 5, 4, 3]
    for y in range(3, 264):
        for x in range(4, 236):
            u, v = x - 4, y - 3
            a, b = u % 8, v % 8
            pink_on_top = ((u // 8) + (v // 8)) % 2 == 0
            in_row, in_col = b < 6, a < 6
            if in_row and in_col:
                if pink_on_top:
                    dip = 1 if a in (0, 5) else 0  # about to pass under
                    c = C('pink', across[b] + 1 - dip)
                else:
                    dip = 1 if b in (0, 5) else 0
                    c = C('blue', across[a] + 1 - dip)
            elif in_row:
                c = C('pink', across[b] - 1)
            elif in_col:
                c = C('blue', across[a] - 1)
            else:
                c = C('slate', 1)
            px[x, y] = c
    # cyan frame: outer shade, highlight, face, inner shade
    for i, l in enumerate([5, 13, 10, 4]):
        fill_rect(im, i, 0, i, 319, C('cyan', l))
        fill_rect(im, 239 - i, 0, 239 - i, 319, C('cyan', [5, 8, 10, 4][i]))
    for i, l in enumerate([5, 13, 4]):
        fill_rect(im, i, i, 239 - i, i, C('cyan', l))
    # bottom bar: a cyan rail, a calm dark panel, the frame's bottom edge
    for i, l in enumerate([4, 13, 9, 5]):
        fill_rect(im, 4, 264 + i, 235, 264 + i, C('cyan', l))
    fill_rect(im, 4, 268, 235, 315, C('slate', 3))
    for i, l in enumerate([4, 10, 13, 5]):
        fill_rect(im, 0, 316 + i, 239, 316 + i, C('cyan', l))
    for i in range(4):
        fill_rect(im, i, 264, i, 319, C('cyan', [5, 13, 10, 4][i]))
        fill_rect(im, 239 - i, 264, 239 - i, 319, C('cyan', [5, 8, 10, 4][i]))

    def well(x0, y0, x1, y1):
        fill_rect(im, x0, y0, x1, y1, C('slate', 1))
        fill_rect(im, x0, y0, x1, y0, C('slate', 0))
        fill_rect(im, x0, y0, x0, y1, C('slate', 0))
        fill_rect(im, x0, y1, x1, y1, C('slate', 6))
        fill_rect(im, x1, y0, x1, y1, C('slate', 6))
    well(16, 270, 35, 287)     # quit button at (20, 273)
    well(56, 268, 163, 288)    # score label and digits
    well(170, 268, 227, 291)   # lives caption and digit
    m = text_mask('BRICKPLAY', BOLD, 11, spacing=2)
    styled_text(im, m, (240 - m.w) // 2, 299, C('slate', 6), shadow=C('slate', 1))
    for x in (12, 24, 216, 228):  # rivets
        im.putpixel((x, 303), C('slate', 8))
        im.putpixel((x + 1, 304), C('slate', 1))
    return im


def credits():
    im = new(240, 361, C('grey', 15))
    for i, (h, l) in enumerate([('blue', 6), ('cyan', 10), ('cyan', 13)]):
        fill_rect(im, i, i, 239 - i, i, C(h, l))
        fill_rect(im, i, i, i, 359 - i, C(h, l))
        fill_rect(im, 239 - i, i, 239 - i, 359 - i, C(h, l))
        fill_rect(im, i, 359 - i, 239 - i, 359 - i, C(h, l))
    fill_rect(im, 0, 360, 239, 360, C('blue', 6))

    def centre(text, path, size, y, fill, outline=None, shadow=None, shear=0.0):
        m = text_mask(text, path, size)
        if shear:
            m = m.shear(shear)
        styled_text(im, m, (240 - m.w) // 2, y, fill, outline, shadow)
        return y + m.h

    warm = [C('yellow', 13), C('yellow', 10), C('orange', 9), C('red', 9)]
    cool = [C('cyan', 12), C('cyan', 9), C('blue', 9), C('blue', 6)]
    m1 = text_mask('Brick', BOLD, 26).shear(ITALIC)
    m2 = text_mask('Play', BOLD, 26).shear(ITALIC)
    x = (240 - m1.w - m2.w - 2) // 2
    styled_text(im, m1, x, 12, vgrad(warm, m1.h), C('blue', 2), C('blue', 10))
    styled_text(im, m2, x + m1.w + 2, 12 + m1.base - m2.base, vgrad(cool, m2.h),
                C('blue', 2), C('blue', 10))
    y = 50
    for role, name in (('GAME DESIGN', 'BrickPlay team'), ('PROGRAM', 'BrickPlay team'),
                       ('GRAPHICS', 'BrickPlay team'), ('STAGE DESIGN', 'BrickPlay team'),
                       ('TEST PLAY', 'BrickPlay team'), ('SPECIAL THANKS', 'you, the player')):
        centre(role, COND, 10, y, C('red', 8))
        centre(name, BOLD, 11, y + 12, C('blue', 4))
        y += 26
    # The panel stops with rows 207..359 on screen: the farewell lives there.
    centre('THANK YOU', BOLD, 22, 226, vgrad(warm, 17), C('blue', 2), C('blue', 11),
           shear=ITALIC)
    centre('FOR PLAYING!', BOLD, 16, 256, vgrad(cool, 13), C('blue', 2), C('blue', 11),
           shear=ITALIC)
    hues = ['red', 'blue', 'yellow', 'green', 'orange', 'magenta']
    for i, hue in enumerate(hues):  # a little brick row
        im.paste(brick(hue), (30 + i * 30, 286))
    im.paste(white_ground(ball('grey'), C('grey', 15)), (128, 310))
    pad = paddle(0).crop((12, 4, 67, 12))
    im.paste(white_ground(pad, C('grey', 15)), (93, 322))
    centre('(C) 2026 BrickPlay team', COND, 9, 342, C('slate', 6))
    return im


def white_ground(img, colour):
    out = img.copy()
    px = out.load()
    for y in range(out.height):
        for x in range(out.width):
            if px[x, y] == BLACK:
                px[x, y] = colour
    return out


def title():
    im = new(240, 320)
    # small lines: version top right, copyright along the bottom
    m = text_mask('VER 1.00', COND, 9)
    paint(im, m, 236 - m.w, 4, C('grey', 10))
    m = text_mask('(C) 2026 BrickPlay team', COND, 10)
    paint(im, m, (240 - m.w) // 2, 304, C('grey', 11))
    # a broken wall of bricks across the top
    hues = ['red', 'orange', 'yellow', 'green', 'cyan', 'blue', 'magenta', 'pink']
    gaps = {(0, 5), (1, 2), (1, 6), (2, 0), (2, 3), (2, 4), (2, 7)}
    for r in range(3):
        for c in range(8):
            if (r, c) in gaps:
                continue
            b = brick(hues[(c + r) % 8]).resize((27, 12), Image.NEAREST)
            im.paste(b, (4 + c * 29, 20 + r * 13))
    # logo: two words, warm and cool, italic with an outline and a 3-D drop
    warm = [C('yellow', 15), C('yellow', 12), C('yellow', 10), C('orange', 10),
            C('orange', 9), C('orange', 7), C('red', 9), C('red', 7)]
    cool = [C('cyan', 14), C('cyan', 11), C('cyan', 9), C('blue', 11),
            C('blue', 9), C('blue', 7), C('magenta', 8), C('magenta', 6)]
    brick_w = text_mask('Brick', BOLD, 50).shear(ITALIC)
    play_w = text_mask('Play', BOLD, 50).shear(ITALIC)
    for m, x, y, stops in ((brick_w, 20, 78, warm), (play_w, 80, 132, cool)):
        mp = m.pad(3)
        for d in (3, 2):  # extruded depth
            paint(im, mp.dilate().shifted(d, d), x - 3, y - 3, C('blue', 2 + d))
        paint(im, mp.dilate(), x - 3, y - 3, C('grey', 15))
        paint(im, m, x, y, vgrad(stops, m.h))
    # the paddle above the menu and the ball flying off it towards the wall
    px = im.load()
    pp = paddle(0).load()
    for y in range(15):
        for x in range(78):
            if pp[x, y] != BLACK:
                px[81 + x, 198 + y] = pp[x, y]
    trail = mask_of(ball('grey'))
    for i, l in enumerate([2, 4, 6, 8]):
        paint(im, trail, 132 + i * 10, 195 - i * 2, C('slate', l))
    im.paste(ball('yellow'), (176, 186))
    for x, y in ((14, 190), (30, 252), (206, 214), (224, 262), (190, 284), (50, 290),
                 (12, 160), (228, 176), (70, 228), (176, 240)):
        px[x, y] = C('grey', 9)  # a few faint stars
    # The menu labels land at x 89..165, y 229..276: that area stays black.
    for y in range(229, 277):
        for x in range(89, 166):
            assert px[x, y] == BLACK
    return im


def mask_of(img):
    m = Mask(img.width, img.height)
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            if px[x, y] != BLACK:
                m.set(x, y)
    return m


# ---------------------------------------------------------------- atlas

class Rect:
    def __init__(self, name, sheet, x, y, w, h, ground, art):
        self.name, self.sheet = name, sheet
        self.x, self.y, self.w, self.h = x, y, w, h
        self.ground, self.art = ground, art


def atlas():
    """Every rectangle the game cuts from the sheets, with its drawing."""
    R = []

    def add(name, sheet, x, y, w, h, ground, art):
        assert art.size == (w, h), (name, art.size)
        R.append(Rect(name, sheet, x, y, w, h, ground, art))

    S, P = 'sprites', 'panel'
    ball_hues = ['red', 'yellow', 'green', 'orange', 'pink', 'blue', 'grey']
    for k, hue in enumerate(ball_hues):
        add('BallSkin %d' % k, S, 0 if k == 0 else 9 * (k + 1), 0, 9, 9,
            'transparent', ball(hue))
    add('unused cyan ball', S, 9, 0, 9, 9, 'transparent', ball('cyan'))
    for k, (hue, letter) in enumerate([('blue', 'E'), ('yellow', 'S'), ('green', 'R'),
                                       ('magenta', 'F'), ('red', 'T')]):
        add('ItemCapsule %d' % k, S, 86 + 18 * k, 0, 17, 6, 'transparent',
            capsule(hue, letter))
    add('QuitIcon', S, 176, 0, 12, 11, 'corners', quit_icon())
    menus = menu_labels()
    add('MenuOption', S, 69, 14, 76, 13, 'transparent', menus['OPTION'])
    add('MenuStart', S, 146, 14, 66, 13, 'transparent', menus['START'])
    add('MenuExit', S, 213, 14, 48, 13, 'transparent', menus['EXIT'])
    dim, lit = option_labels()
    add('OptionBack', S, 262, 2, 29, 12, 'transparent', dim['BACK'])
    add('OptionLevel', S, 262, 41, 51, 12, 'transparent', dim['LEVEL'])
    add('OptionEasy', S, 314, 41, 45, 14, 'transparent', dim['EASY'])
    add('OptionEasyLit', S, 314, 56, 45, 14, 'letters', lit['EASY'])
    add('OptionNormal', S, 360, 41, 67, 12, 'transparent', dim['NORMAL'])
    add('OptionNormalLit', S, 360, 54, 67, 12, 'letters', lit['NORMAL'])
    add('OptionHard', S, 217, 42, 44, 12, 'transparent', dim['HARD'])
    add('OptionHardLit', S, 217, 55, 44, 12, 'letters', lit['HARD'])
    add('OptionContinue', S, 506, 301, 106, 29, 'opaque', continue_button())
    add('StageBanner', S, 360, 71, 67, 16, 'opaque', stage_banner())
    nums = stage_numbers()
    for n in range(1, 10):
        add('StageNumber %d' % n, S, 428 + 9 * (n - 1), 1, 8, 12, 'opaque', nums[n])
    # Stage 10 reads the left glyph of the label "10": the same "1" as stage 1.
    add('StageNumber 10', S, 509, 1, 8, 12, 'opaque', nums[1])
    add('label 10, right glyph', S, 518, 1, 8, 12, 'opaque', nums[0])
    hues = ['red', 'blue', 'yellow', 'green', 'orange', 'magenta']
    for v in range(1, 7):
        add('BrickTile %d' % v, S, 30 * v - 29, 47, 29, 15, 'opaque', brick(hues[v - 1]))
    add('BrickTile 7', S, 181, 47, 29, 15, 'frame', hard_frame())
    for a in range(-2, 4):
        add('PaddleFrame %d' % a, S, 657 + 77 * a, 82, 78, 15, 'transparent', paddle(a))
    add('PlayfieldBackdrop', S, 7, 117, 240, 320, 'opaque', backdrop())
    add('CreditsPanel', S, 701, 120, 240, 361, 'opaque', credits())
    label, ldigits = lives_art()
    add('LivesLabel', S, 506, 223, 31, 21, 'transparent', label)
    for i, off in enumerate([-10, 0, 15, 30, 45]):
        add('LivesDigit %s' % ('blank' if i == 0 else i), S, 548 + off, 223, 15, 21,
            'blank' if i == 0 else 'transparent', ldigits[i])

    add('DialogQuestion', P, 0, 0, 142, 40, 'transparent', dialog_question())
    dd = dialog_digits()
    for c, d in enumerate('987654'):
        add('DialogDigit %s' % d, P, 34 * c, 45, 35, 30, 'transparent', dd[d])
    for c, d in enumerate('3210'):
        add('DialogDigit %s' % d, P, 34 * c, 75, 35, 30, 'transparent', dd[d])
    add('DialogDigit blank', P, 136, 75, 35, 30, 'blank', new(35, 30))
    add('DialogAnswers', P, 0, 120, 130, 30, 'transparent', dialog_answers())
    sdig, size, baseline = score_digits()
    for d in range(10):
        add('ScoreDigit %d' % d, P, 8 + 16 * d, 346, 16, 15, 'transparent', sdig[d])
    # The label is drawn one row below the digits: lift its baseline by one.
    add('ScoreLabel', P, 185, 346, 45, 15, 'transparent', score_label(size, baseline - 1))
    add('TitleArtwork', 'title', 0, 0, 240, 320, 'transparent', title())
    return R


SHEETS = {'sprites': (1000, 480), 'panel': (240, 370), 'title': (240, 320)}


def overlaps(rects):
    found = []
    for i, a in enumerate(rects):
        for b in rects[i + 1:]:
            if a.sheet != b.sheet:
                continue
            x0, x1 = max(a.x, b.x), min(a.x + a.w, b.x + b.w)
            y0, y1 = max(a.y, b.y), min(a.y + a.h, b.y + b.h)
            if x0 < x1 and y0 < y1:
                found.append((a.name, b.name, x0, y0, x1 - x0, y1 - y0))
    return found


def assemble(rects):
    sheets = {n: new(w, h) for n, (w, h) in SHEETS.items()}
    for r in rects:
        if r.ground != 'blank':  # blank cells are the black ground itself
            sheets[r.sheet].paste(r.art, (r.x, r.y))
    # Each rectangle must still show its own drawing: overlaps have to agree.
    for r in rects:
        sw, sh = SHEETS[r.sheet]
        region = sheets[r.sheet].crop((r.x, r.y, min(sw, r.x + r.w), min(sh, r.y + r.h)))
        own = r.art.crop((0, 0, region.width, region.height))
        assert region.tobytes() == own.tobytes(), 'rectangle %s disagrees' % r.name
    return sheets


def check_grounds(rects):
    for r in rects:
        px = r.art.load()
        blank = [(x, y) for y in range(r.h) for x in range(r.w) if px[x, y] == BLACK]
        if r.ground == 'opaque':
            assert not blank, r.name
        elif r.ground == 'blank':
            assert len(blank) == r.w * r.h, r.name
        elif r.ground in ('transparent', 'corners'):
            for x, y in ((0, 0), (r.w - 1, 0), (0, r.h - 1), (r.w - 1, r.h - 1)):
                assert px[x, y] == BLACK, r.name


# ---------------------------------------------------------------- icons

ICON_SIZES = [16, 24, 32, 48, 64, 128, 192, 256, 512]
# Native drawings; every other size is one of them scaled up by a whole
# number with nearest-neighbour sampling, so every pixel stays crisp.
ICON_SOURCE = {16: 16, 24: 24, 32: 32, 48: 48, 64: 64, 128: 64, 192: 64, 256: 64, 512: 64}
FRAME_LIGHT = [5, 13, 10, 4]  # the playfield's cyan frame, outside in
FRAME_DARK = [5, 8, 10, 4]    # the same on the unlit bottom and right
FRAME_RINGS = {1: [2], 2: [1, 3], 3: [0, 1, 3], 4: [0, 1, 2, 3]}  # thinner frames


def mini_brick(hue, w, h):
    """A brick shaded like the game's tiles, at a smaller size."""
    im = new(w, h)
    px = im.load()
    for y in range(h):
        for x in range(w):
            l = 10 if y < h // 2 else 8
            if y == 0:
                l = 14 if h > 2 else 11  # two rows: a softer light and shade
            elif x == 0:
                l = 12
            elif y == h - 1:
                l = 3 if h > 2 else 7
            elif x == w - 1:
                l = 4
            px[x, y] = C(hue, l)
    if w >= 12 and h >= 6:  # room for the gloss streak
        for x in range(2, w // 3 + 1):
            px[x, 2] = C(hue, 14)
    return im


def mini_ball(hue, d):
    """A round ball of diameter d, lit from the top left like the game's."""
    im = new(d, d)
    px = im.load()
    r = d / 2.0
    for y in range(d):
        for x in range(d):
            if (x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2 <= r * r - 0.3:
                dd = ((x + 0.5 - r * 0.75) ** 2 + (y + 0.5 - r * 0.7) ** 2) ** 0.5
                px[x, y] = C(hue, max(4, 15.4 - dd * 1.9 * 9.0 / max(d, 4)))
    return im


def mini_paddle(w, h):
    """Red caps, a silver bar and blue grip marks, like the game's paddle."""
    im = new(w, h)
    px = im.load()
    cap = max(2, w // 7)
    for y in range(h):
        k = int(y * len(RED_ROWS) / h)
        for x in range(w):
            e = min(x, w - 1 - x)
            if e == 0 and y in (0, h - 1):
                continue  # rounded tips
            if e < cap:
                c = C('red', RED_ROWS[k])
            elif e == cap and w >= 20:
                c = C('grey', SILVER_ROWS[k] - 5)
            else:
                c = C('grey', SILVER_ROWS[k])
            px[x, y] = c
    if w >= 20 and h >= 4:
        for x in (w // 2 - 1, w // 2 + 1):
            for y in range(1, h - 1):
                px[x, y] = C('blue', 9 + (h - 2 - y))
    return im


def frame_depth(n, radius, x, y):
    """How many rings in from the rounded square's edge a pixel lies,
    or -1 outside it."""
    depth = -1
    for i in range(n // 2):
        rr = max(0, radius - i)
        lo, hi = i + rr, n - i - rr
        cx = min(max(x + 0.5, lo), hi)
        cy = min(max(y + 0.5, lo), hi)
        if not (i <= x < n - i and i <= y < n - i):
            break
        if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 > rr * rr:
            break
        depth = i
    return depth


# Per size drawn by itself: frame rings, corner radius, brick size, ball
# diameter and paddle size; positions are worked out from these.
ICON_LAYOUT = {
    16: dict(rings=1, radius=3, brick=(6, 2), ball=3, paddle=(8, 2)),
    24: dict(rings=2, radius=4, brick=(9, 4), ball=4, paddle=(12, 3)),
    32: dict(rings=2, radius=5, brick=(13, 6), ball=5, paddle=(16, 4)),
    48: dict(rings=3, radius=7, brick=(19, 9), ball=7, paddle=(26, 6)),
}


def icon_scene(n):
    """The picture inside the frame: bricks at the top, the ball on its
    way up through the gap it made, the paddle below."""
    im = new(n, n)
    if n == 64:  # large enough for the game's own sprites, pixel for pixel
        rings = 3
        bw, bh, d, ph = 29, 15, 9, 8
        bricks = brick
        ball_im = ball('red')
        pad = paddle(0).crop((12, 4, 67, 12))
    else:
        L = ICON_LAYOUT[n]
        rings = L['rings']
        bw, bh = L['brick']
        d = L['ball']
        ph = L['paddle'][1]
        bricks = lambda hue: mini_brick(hue, bw, bh)
        ball_im = mini_ball('red', d)
        pad = mini_paddle(*L['paddle'])
    rows = [['red', 'blue'], ['yellow', None]]  # None: the brick the ball broke
    inner = n - 2 * rings
    gap = 1
    left = rings + (inner - (2 * bw + gap)) // 2
    top = rings + max(1, n // 32)
    for r, hues in enumerate(rows):
        for c, hue in enumerate(hues):
            if hue:
                im.paste(bricks(hue), (left + c * (bw + gap), top + r * (bh + gap)))
    bottom = n - rings - max(1, n // 16)  # row below the paddle
    py = bottom - ph
    im.paste(pad, ((n - pad.width) // 2, py))
    wall = top + 2 * (bh + gap)
    by = wall + (py - wall - d) // 2
    bx = left + bw + gap + (bw - d) // 2
    im.paste(ball_im, (bx, by))
    return im, rings


def icon(n):
    """A rounded square, the playfield's cyan frame round the scene; the
    corners outside it are transparent."""
    scene, rings = icon_scene(n)
    radius = 10 if n == 64 else ICON_LAYOUT[n]['radius']
    out = Image.new('RGBA', (n, n), (0, 0, 0, 0))
    src, dst = scene.load(), out.load()
    for y in range(n):
        for x in range(n):
            depth = frame_depth(n, radius, x, y)
            if depth < 0:
                continue
            if depth < rings:
                levels = FRAME_LIGHT if x + y < n - 1 else FRAME_DARK
                c = C('cyan', levels[FRAME_RINGS[rings][depth]])
            else:
                c = src[x, y]
            dst[x, y] = c + (255,)
    return out


def icon_image(n):
    src = ICON_SOURCE[n]
    img = icon(src)
    if src != n:
        assert n % src == 0
        img = img.resize((n, n), Image.NEAREST)
    return img


def icon_png(n):
    img = icon_image(n)
    info = PngImagePlugin.PngInfo()
    info.add_text('Software', 'tools/artgen/artgen.py')
    info.add_text('Title', 'BrickPlay')
    buf = io.BytesIO()
    img.save(buf, 'PNG', pnginfo=info, optimize=True)
    return buf.getvalue()


# The Windows icon: the small sizes as 32-bit DIBs with their AND masks, which
# every Windows reads, and 256 as the PNG above, as Windows keeps it.
ICO_DIB_SIZES = [16, 24, 32, 48, 64]


def ico_dib(n):
    img = icon_image(n).convert('RGBA')
    px = img.load()
    head = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    mask = bytearray()
    stride = (n + 31) // 32 * 4
    for y in range(n - 1, -1, -1):  # bottom-up
        bits = bytearray(stride)
        for x in range(n):
            r, g, b, a = px[x, y]
            xor += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return head + bytes(xor) + bytes(mask)


def icon_ico():
    images = [(n, ico_dib(n)) for n in ICO_DIB_SIZES] + [(256, icon_png(256))]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in images:
        side = 0 if n == 256 else n  # 0 stands for 256
        out += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, data in images)


# ---------------------------------------------------------------- output

def indices(img):
    lookup = {}
    for i, c in enumerate(PALETTE):
        lookup.setdefault(c, i)
    data = img.tobytes()
    out = bytearray(img.width * img.height)
    for i in range(len(out)):
        c = (data[3 * i], data[3 * i + 1], data[3 * i + 2])
        out[i] = lookup[c]  # a KeyError means a colour outside the palette
    return out


def bmp_bytes(img):
    """8-bit bottom-up BMP with a 256-entry palette, no compression."""
    w, h = img.size
    assert w % 4 == 0
    idx = indices(img)
    pal = b''.join(struct.pack('<BBBB', c[2], c[1], c[0], 0) for c in PALETTE)
    offset = 14 + 40 + len(pal)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, w * h, 0, 0, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', offset + w * h, 0, 0, offset)
    rows = b''.join(bytes(idx[y * w:(y + 1) * w]) for y in range(h - 1, -1, -1))
    return head + info + pal + rows


def contact_sheet(sheets, rects):
    """The sheets at twice their size, every rectangle outlined and numbered,
    with a legend of numbers, names, positions and sizes."""
    scale = 2
    sw = sheets['sprites'].width * scale
    sh = sheets['sprites'].height * scale
    ph = sheets['panel'].height * scale
    top = sh + 40
    img = Image.new('RGB', (sw, top + ph + 10), (40, 40, 48))
    places = {'sprites': (0, 0), 'panel': (0, top), 'title': (500, top)}
    d = ImageDraw.Draw(img)
    f = font(COND, 11)
    for name, (ox, oy) in places.items():
        s = sheets[name]
        img.paste(s.resize((s.width * scale, s.height * scale), Image.NEAREST), (ox, oy))
        if oy:
            d.text((ox + 2, oy - 16), name + '.bmp', font=f, fill=(255, 255, 255))
    colours = [(255, 0, 255), (0, 255, 0), (255, 255, 0), (0, 200, 255), (255, 128, 0)]
    for i, r in enumerate(rects):
        ox, oy = places[r.sheet]
        col = colours[i % len(colours)]
        x0, y0 = ox + r.x * scale, oy + r.y * scale
        x1 = x0 + r.w * scale - 1
        y1 = min(oy + SHEETS[r.sheet][1] * scale, y0 + r.h * scale) - 1
        d.rectangle((x0, y0, x1, y1), outline=col)
    for i, r in enumerate(rects):  # numbers last, so no outline crosses them
        ox, oy = places[r.sheet]
        x0, y0 = ox + r.x * scale, oy + r.y * scale
        text = str(i + 1)
        d.rectangle((x0 + 1, y0 + 1, x0 + 2 + int(f.getlength(text)), y0 + 11), fill=(0, 0, 0))
        d.text((x0 + 2, y0), text, font=f, fill=colours[i % len(colours)])
    lx, ly = 1000, top
    d.text((lx, ly - 16), 'sprites.bmp, panel.bmp, title.bmp, drawn by tools/artgen/artgen.py',
           font=f, fill=(255, 255, 255))
    for i, r in enumerate(rects):
        line = '%d  %s  %s (%d,%d) %dx%d' % (i + 1, r.name, r.sheet, r.x, r.y, r.w, r.h)
        d.text((lx + (i // 50) * 330, ly + (i % 50) * 14), line, font=f,
               fill=colours[i % len(colours)])
    return img


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    rects = atlas()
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
