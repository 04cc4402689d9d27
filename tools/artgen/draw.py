"""Drawing helpers: text masks in the DejaVu fonts, gradients, boxes and
the painting of masks into images."""
from PIL import Image, ImageDraw, ImageFont

from palette import BLACK, C


FONT_DIR = '/usr/share/fonts/truetype/dejavu/'
BOLD = FONT_DIR + 'DejaVuSans-Bold.ttf'
COND = FONT_DIR + 'DejaVuSansCondensed-Bold.ttf'
ITALIC = 0.25  # shear of italic text: pixels to the right per row upwards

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
