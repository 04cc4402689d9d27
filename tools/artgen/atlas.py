"""Every rectangle the game cuts from the sheets, with its drawing; the
sheets assembled from them and checked."""
from palette import BLACK
from draw import new
from screens import backdrop, credits, title
from sprites import (ball, brick, capsule, continue_button, dialog_answers, dialog_digits, dialog_question,
    hard_frame, lives_art, menu_labels, option_labels, paddle, quit_icon, score_digits,
    score_label, stage_banner, stage_numbers)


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
