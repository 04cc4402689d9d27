"""The one fixed palette of the three bitmaps: black at index 0, then
sixteen-step ramps of the hues; C(hue, level) picks a colour of it."""



BLACK = (0, 0, 0)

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
