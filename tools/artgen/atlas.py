"""Every rectangle the game cuts from the sheets, with its drawing; the
sheets assembled from them and checked."""
from atlas_h import Atlas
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
    """Every rectangle the game cuts from the sheets, with its drawing, at
    the place graphics/atlas.h gives it."""
    R = []
    A = Atlas()

    def add(name, sheet, place, ground, art, rows=None):
        x, y, w, h = place
        h = h if rows is None else rows
        assert art.size == (w, h), (name, art.size)
        R.append(Rect(name, sheet, x, y, w, h, ground, art))

    def beside(place, dx):  # the same size, dx further right
        x, y, w, h = place
        return x + dx, y, w, h

    S, P = 'sprites', 'panel'
    ball_hues = ['red', 'yellow', 'green', 'orange', 'pink', 'blue', 'grey']
    for k, hue in enumerate(ball_hues):
        add('BallSkin %d' % k, S, A.rect('BallSkin', k), 'transparent', ball(hue))
    # The cell between skins 0 and 1, which no skin uses.
    skin0 = A.rect('BallSkin', 0)
    add('unused cyan ball', S, beside(skin0, skin0[2]), 'transparent', ball('cyan'))
    for k, (hue, letter) in enumerate([('blue', 'E'), ('yellow', 'S'), ('green', 'R'),
                                       ('magenta', 'F'), ('red', 'T')]):
        add('ItemCapsule %d' % k, S, A.rect('ItemCapsule', k), 'transparent', capsule(hue, letter))
    add('QuitIcon', S, A.rect('QuitIcon'), 'corners', quit_icon())
    menus = menu_labels()
    add('MenuOption', S, A.rect('MenuOption'), 'transparent', menus['OPTION'])
    add('MenuStart', S, A.rect('MenuStart'), 'transparent', menus['START'])
    add('MenuExit', S, A.rect('MenuExit'), 'transparent', menus['EXIT'])
    dim, lit = option_labels()
    add('OptionBack', S, A.rect('OptionBack'), 'transparent', dim['BACK'])
    add('OptionLevel', S, A.rect('OptionLevel'), 'transparent', dim['LEVEL'])
    add('OptionEasy', S, A.rect('OptionEasy'), 'transparent', dim['EASY'])
    add('OptionEasyLit', S, A.rect('OptionEasyLit'), 'letters', lit['EASY'])
    add('OptionNormal', S, A.rect('OptionNormal'), 'transparent', dim['NORMAL'])
    add('OptionNormalLit', S, A.rect('OptionNormalLit'), 'letters', lit['NORMAL'])
    add('OptionHard', S, A.rect('OptionHard'), 'transparent', dim['HARD'])
    add('OptionHardLit', S, A.rect('OptionHardLit'), 'letters', lit['HARD'])
    add('OptionContinue', S, A.rect('OptionContinue'), 'opaque', continue_button())
    add('StageBanner', S, A.rect('StageBanner'), 'opaque', stage_banner())
    nums = stage_numbers()
    for n in range(1, 10):
        add('StageNumber %d' % n, S, A.rect('StageNumber', n), 'opaque', nums[n])
    # Stage 10 reads the left glyph of the label "10": the same "1" as stage 1;
    # its right glyph follows one glyph step further.
    step = A.rect('StageNumber', 2)[0] - A.rect('StageNumber', 1)[0]
    add('StageNumber 10', S, A.rect('StageNumber', 10), 'opaque', nums[1])
    add('label 10, right glyph', S, beside(A.rect('StageNumber', 10), step), 'opaque', nums[0])
    hues = ['red', 'blue', 'yellow', 'green', 'orange', 'magenta']
    for v in range(1, 7):
        add('BrickTile %d' % v, S, A.rect('BrickTile', v), 'opaque', brick(hues[v - 1]))
    add('BrickTile 7', S, A.rect('BrickTile', 7), 'frame', hard_frame())
    for a in range(-2, 4):
        add('PaddleFrame %d' % a, S, A.rect('PaddleFrame', A.ints['PaddleNormalFrameX'], a), 'transparent',
            paddle(a))
    add('PlayfieldBackdrop', S, A.rect('PlayfieldBackdrop'), 'opaque', backdrop())
    # The game asks for one row more than the sheet has (atlas.h says why):
    # the drawing has that row, and the sheet ends before it.
    add('CreditsPanel', S, A.rect('CreditsPanel'), 'opaque', credits(), rows=A.rect('CreditsPanel')[3] + 1)
    label, ldigits = lives_art()
    add('LivesLabel', S, A.rect('LivesLabel'), 'transparent', label)
    for i, off in enumerate([-10, 0, 15, 30, 45]):  # livesIconOffset: blank, then 1..4
        add('LivesDigit %s' % ('blank' if i == 0 else i), S, A.rect('LivesDigit', off),
            'blank' if i == 0 else 'transparent', ldigits[i])

    add('DialogQuestion', P, A.rect('DialogQuestion'), 'transparent', dialog_question())
    dd = dialog_digits()
    for c, d in enumerate('987654'):
        add('DialogDigit %s' % d, P, A.rect('DialogDigit', c, 0), 'transparent', dd[d])
    for c, d in enumerate('3210'):
        add('DialogDigit %s' % d, P, A.rect('DialogDigit', c, 30), 'transparent', dd[d])
    add('DialogDigit blank', P, A.rect('DialogDigit', 4, 30), 'blank', new(35, 30))
    add('DialogAnswers', P, A.rect('DialogAnswers'), 'transparent', dialog_answers())
    sdig, size, baseline = score_digits()
    for d in range(10):
        add('ScoreDigit %d' % d, P, A.rect('ScoreDigit', d), 'transparent', sdig[d])
    # The label is drawn one row below the digits: lift its baseline by one.
    add('ScoreLabel', P, A.rect('ScoreLabel'), 'transparent', score_label(size, baseline - 1))
    add('TitleArtwork', 'title', A.rect('TitleArtwork'), 'transparent', title())
    return R


_SIZES = Atlas().sheets
SHEETS = {'sprites': _SIZES['SpriteSheetSize'], 'panel': _SIZES['PanelSheetSize'],
          'title': _SIZES['TitleSheetSize']}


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
