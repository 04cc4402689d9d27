"""The game's atlas, graphics/atlas.h, read as the one table of the sheets'
sizes and the rectangles: the generator draws where the game cuts.

It holds constexpr sheet sizes (NAME{w, h}), integers (NAME = n),
rectangles (NAME{x, y, w, h}) and one-line families
(NAME(int a, int b) { return {x, y, w, h}; }) whose fields are
expressions of + - * == ?: over integers, the arguments and the integers
above, besides the struct definitions, comments and #pragma once. Any other
line is an error, so a new form is noticed rather than left out."""
import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'graphics', 'atlas.h')

NUMBER = r'-?\d+'
SHEET = re.compile(r'constexpr SheetSize (\w+)\{(%s), (%s)\};' % (NUMBER, NUMBER))
INTEGER = re.compile(r'constexpr int (\w+) = (%s);' % NUMBER)
RECT = re.compile(r'constexpr SpriteRect (\w+)\{(%s), (%s), (%s), (%s)\};' % ((NUMBER,) * 4))
FAMILY = re.compile(r'constexpr SpriteRect (\w+)\(([^)]*)\) \{ return \{(.*)\}; \}')
TOKEN = re.compile(r'\s*(\d+|\w+|==|[-+*?:(),])')


class AtlasError(Exception):
    pass


def tokens(text, where):
    out, at = [], 0
    text = text.rstrip()
    while at < len(text):
        m = TOKEN.match(text, at)
        if not m:
            raise AtlasError('%s: cannot read %r' % (where, text[at:]))
        out.append(m.group(1))
        at = m.end()
    return out


class Expression:
    """Recursive descent over a family's fields, evaluated with the
    arguments bound: cond := sum [== sum] [? cond : cond]."""

    def __init__(self, toks, names, where):
        self.toks, self.at, self.names, self.where = toks, 0, names, where

    def peek(self):
        return self.toks[self.at] if self.at < len(self.toks) else None

    def take(self, want=None):
        t = self.peek()
        if t is None or (want is not None and t != want):
            raise AtlasError('%s: expected %s, got %s' % (self.where, want or 'more', t))
        self.at += 1
        return t

    def cond(self):
        v = self.sum()
        if self.peek() == '==':
            self.take()
            v = int(v == self.sum())
        if self.peek() == '?':
            self.take()
            yes = self.cond()
            self.take(':')
            no = self.cond()
            v = yes if v else no
        return v

    def sum(self):
        v = self.term()
        while self.peek() in ('+', '-'):
            v = v + self.term() if self.take() == '+' else v - self.term()
        return v

    def term(self):
        v = self.unary()
        while self.peek() == '*':
            self.take()
            v *= self.unary()
        return v

    def unary(self):
        if self.peek() == '-':
            self.take()
            return -self.unary()
        t = self.take()
        if t == '(':
            v = self.cond()
            self.take(')')
            return v
        if t.isdigit():
            return int(t)
        if t in self.names:
            return self.names[t]
        raise AtlasError('%s: unknown name %s' % (self.where, t))


class Atlas:
    def __init__(self, path=HEADER):
        self.sheets, self.ints, self.rects, self.families = {}, {}, {}, {}
        in_struct = False
        with open(path) as fh:
            for n, line in enumerate(fh, 1):
                code = line.split('//')[0].strip()
                if in_struct:
                    in_struct = code != '};'
                elif re.fullmatch(r'struct \w+ \{', code):
                    in_struct = True
                elif code and code != '#pragma once':
                    self.read(code, '%s:%d' % (os.path.basename(path), n))

    def read(self, code, where):
        for pattern, table in ((SHEET, self.sheets), (INTEGER, self.ints), (RECT, self.rects)):
            m = pattern.fullmatch(code)
            if m:
                table[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
                if table is self.ints:
                    table[m.group(1)] = table[m.group(1)][0]
                return
        m = FAMILY.fullmatch(code)
        if not m:
            raise AtlasError('%s: not a form the art generator reads: %s' % (where, code))
        params = [p.split()[-1] for p in m.group(2).split(',') if p.strip()]
        self.families[m.group(1)] = (params, tokens(m.group(3), where), where)

    def rect(self, name, *args):
        """(x, y, w, h) of a rectangle, or of a family's member for args."""
        if name in self.rects:
            return self.rects[name]
        params, toks, where = self.families[name]
        if len(args) != len(params):
            raise AtlasError('%s: %s takes %d arguments' % (where, name, len(params)))
        e = Expression(toks, dict(self.ints, **dict(zip(params, args))), where)
        fields = [e.cond()]
        while e.peek() == ',':
            e.take()
            fields.append(e.cond())
        if e.peek() is not None or len(fields) != 4:
            raise AtlasError('%s: %s does not give x, y, width and height' % (where, name))
        return tuple(fields)
