"""The three full-screen drawings: the playfield's backdrop, the credits
panel and the title artwork."""
from PIL import Image

from palette import BLACK, C
from draw import BOLD, COND, ITALIC, Mask, fill_rect, new, paint, styled_text, text_mask, vgrad
from sprites import ball, brick, paddle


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
