"""The drawing of every sprite, label and panel the atlas places."""

from palette import BLACK, C
from draw import (BOLD, COND, ITALIC, bevel_box, fit_size, new, paint, ramp_grad, styled_text, text_mask,
    vgrad)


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
