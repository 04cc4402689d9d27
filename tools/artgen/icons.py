"""The application icon at every size (drawn natively up to 64 pixels,
scaled up by whole numbers above) and the Windows .ico made of them."""
import io
import struct

from PIL import Image, PngImagePlugin

from palette import C
from draw import new
from sprites import RED_ROWS, SILVER_ROWS, ball, brick, paddle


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
