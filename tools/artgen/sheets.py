"""The outputs' bytes: the 8-bit bitmaps and the contact sheet of the atlas."""
import struct

from PIL import Image, ImageDraw

from palette import PALETTE
from draw import COND, font
from atlas import SHEETS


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
