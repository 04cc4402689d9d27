#!/usr/bin/python3
"""Input to pixels on the desktop: the time from a pointer move to the
paddle's new place in the window, under an X server of our own (Xvfb).

The move is an XTest event; the window's pixels are read back (XGetImage of
one screen row through the paddle) until that row changes. The game is
brickplay_timed, which writes when each frame started and when its Present
returned, so the time splits into its parts: the wait for the frame that
takes the move in, the game's frame (the paddle is drawn where the frame
before left it, so a move shows one frame after it is applied), and
presentation (the frame that draws it, its Present and the window's copy).
The monotonic clock is the machine's, so the game's times and ours agree.

A benchmark, not a test: it prints median, p95 and max per level.

usage: latency.py [--build DIR] [--moves N] [--levels easy,normal,hard] [--game-args ARGS]
"""
import argparse
import ctypes
import os
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "desktop"))
from xserver import Failure, XServer, check  # noqa: E402

SCALE = 3
PADDLE_ROW = 257           # a display row through the paddle (its sprite is 250 to 264)
MOVE_Y = 290               # the pointer's display row while it steers
STYLUS = (60, 150)         # the two places the pointer moves between (display x)
# Display pixels of the buttons' centres (client coordinates + 20).
START, OPTION, BACK = (120, 234), (120, 251), (204, 276)
LEVELS = {"easy": (128, 117), "normal": (140, 146), "hard": (128, 176)}
ZPIXMAP = 2


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Probe:
    """Our own connection to the server: XTest moves and rows read back."""

    def __init__(self, x):
        try:
            self.xlib = ctypes.CDLL("libX11.so.6")
            self.xtst = ctypes.CDLL("libXtst.so.6")
        except OSError as e:
            raise Failure("the latency probe needs libX11 and libXtst (Debian packages libx11-6, libxtst6): %s" % e)
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4
        os.environ["XAUTHORITY"] = x.auth
        self.display = self.xlib.XOpenDisplay(x.display.encode())
        check(self.display, "the latency probe cannot open the display %s" % x.display)
        n = [ctypes.c_int() for _ in range(4)]
        check(self.xtst.XTestQueryExtension(self.display, *[ctypes.byref(v) for v in n]),
              "the X server %s has no XTest extension" % x.display)
        self.root = self.xlib.XDefaultRootWindow(self.display)

    def move(self, sx, sy):
        """Sends the move; the monotonic time just before it went."""
        t = time.monotonic_ns()
        self.xtst.XTestFakeMotionEvent(self.display, -1, sx, sy, 0)
        self.xlib.XFlush(self.display)
        return t

    def row(self, sx, sy, width):
        image = self.xlib.XGetImage(self.display, self.root, sx, sy, width, 1, 0xFFFFFFFF, ZPIXMAP)
        check(image, "XGetImage failed")
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line)
        self.xlib.XDestroyImage(image)
        return data

    def close(self):
        self.xlib.XCloseDisplay(self.display)


def read_log(path):
    frames = []
    try:
        with open(path) as f:
            for line in f.read().split("\n")[:-1]:
                start, end, state, stylus, paddle = line.split()[:5]
                frames.append({"start": int(start), "end": int(end), "state": int(state), "stylus": int(stylus),
                               "paddle": int(paddle), "ahead": line.endswith(" ahead")})
    except FileNotFoundError:
        pass
    return frames


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100.0 * (len(s) - 1))))]


def summary(values):
    return "%5.1f / %5.1f / %5.1f" % (statistics.median(values), percentile(values, 95), max(values))


def run_level(a, x, probe, tmp, level):
    log = os.path.join(tmp, level + ".log")
    root = os.path.join(tmp, level + "-root")
    os.makedirs(root, exist_ok=True)
    env = x.env()
    env["BRICKPLAY_LATENCY_LOG"] = log
    game = x.start("brickplay_timed", [a.game, "--scale", str(SCALE), "--root", root, "--no-autopause"]
                   + a.game_args, env)

    def frames_with(what, test):
        return x.wait_for(what, lambda: [f for f in read_log(log) if test(f)], watch=[game])

    def window():
        r = x.run("xdotool", "search", "--onlyvisible", "--pid", str(game.proc.pid), "--name", "BrickPlay")
        return r.stdout.split()
    wid = x.wait_for("the game's window", window, watch=[game])[0]
    out = x.tool("xdotool", "getwindowgeometry", wid)
    wx, wy = map(int, out.split("Position:")[1].split()[0].split(","))
    ww, wh = map(int, out.split("Geometry:")[1].split()[0].split("x"))
    s = min(ww // 240, wh // 320)
    ox, oy = wx + (ww - 240 * s) // 2, wy + (wh - 320 * s) // 2

    def screen(dx, dy):
        return ox + dx * s + s // 2, oy + dy * s + s // 2

    def tap(point):
        x.tool("xdotool", "mousemove", *map(str, screen(*point)))
        time.sleep(0.05)
        x.tool("xdotool", "click", "1")
        time.sleep(0.15)

    frames_with("the title", lambda f: f["state"] == -1)
    tap(OPTION)
    frames_with("the option screen", lambda f: f["state"] == -2)
    tap(LEVELS[level])
    tap(BACK)
    time.sleep(0.2)
    tap(START)
    # The stage's banner is over once the paddle has followed a move.
    frames_with("stage 1", lambda f: f["state"] == 50)
    probe.move(*screen(STYLUS[0], MOVE_Y))
    frames_with("the paddle under the pointer", lambda f: f["state"] == 50 and f["paddle"] == STYLUS[0] - 8)
    recent = [f for f in read_log(log)[-40:] if not f["ahead"]]
    gap_ms = statistics.median(b["start"] - f["start"] for f, b in zip(recent, recent[1:])) / 1e6

    row_x, row_y = ox, oy + PADDLE_ROW * s + s // 2
    moves = []
    for i in range(a.moves):
        target = STYLUS[(i + 1) % 2]
        # At least 50 ms after the last move, at a point of the frame's cycle
        # that spreads the moves evenly over it (the golden ratio's steps),
        # reckoned from the last frame's start.
        last = [f for f in read_log(log) if not f["ahead"]][-1]
        gap_ns = gap_ms * 1e6
        due = last["start"] + ((i * 0.6180339887) % 1.0) * gap_ns
        earliest = time.monotonic_ns() + 50e6
        due += max(0, -(-(earliest - due) // gap_ns)) * gap_ns
        time.sleep(max(0, due - time.monotonic_ns() - 1e6) / 1e9)
        while time.monotonic_ns() < due:
            pass
        before = probe.row(row_x, row_y, 240 * s)
        t0 = probe.move(*screen(target, MOVE_Y))
        end = t0 + 2 * 10**9
        while True:
            now = time.monotonic_ns()
            if probe.row(row_x, row_y, 240 * s) != before:
                break
            check(now < end, "the paddle's row did not change within 2 s of a move")
        moves.append({"sent": t0, "seen": time.monotonic_ns(), "target": target})
    x.tool("xdotool", "key", "Escape")  # opens the quit dialog; the game ends with the server
    time.sleep(0.1)
    x.end(game)

    frames = read_log(log)
    totals, waits, games, presents, unmatched = [], [], [], [], 0
    for m in moves:
        after = [f for f in frames if f["start"] >= m["sent"]]
        applied = next((f for f in after if f["stylus"] == m["target"]), None)
        drawn = next((f for f in after if f["paddle"] == m["target"] - 8), None)
        if not applied or not drawn or drawn["start"] > m["seen"]:
            unmatched += 1
            continue
        totals.append((m["seen"] - m["sent"]) / 1e6)
        waits.append((applied["start"] - m["sent"]) / 1e6)
        games.append((drawn["start"] - applied["start"]) / 1e6)
        presents.append((m["seen"] - drawn["start"]) / 1e6)
    check(len(totals) >= a.moves * 0.9, "only %d of %d moves matched the game's frames" % (len(totals), a.moves))
    # A real frame's work: from its start to the end of its last Present
    # (the frames run after it ahead, the window's picture).
    work = []
    for i, f in enumerate(frames):
        if f["ahead"] or f["state"] != 50:
            continue
        end = f["end"]
        for g in frames[i + 1:]:
            if not g["ahead"]:
                break
            end = g["end"]
        work.append((end - f["start"]) / 1e3)
    print("desktop %-6s frames %4.1f ms apart, %d moves: input to pixels %s ms (median / p95 / max)" % (
        level, gap_ms, len(totals), summary(totals)))
    print("   parts: wait for the frame %s, the game's frame %s, presentation %s%s" % (
        summary(waits), summary(games), summary(presents), ", %d unmatched" % unmatched if unmatched else ""))
    print("   a play frame's work (the frame, the frames run ahead, the picture in the window): %s us" % summary(work))
    return statistics.median(totals)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--build", default=os.path.join(here, "..", "build"))
    p.add_argument("--moves", type=int, default=80)
    p.add_argument("--levels", default="easy,normal,hard")
    p.add_argument("--game-args", default="", help="more options for the game (--run-ahead 1)")
    a = p.parse_args()
    a.game = os.path.join(a.build, "bench", "brickplay_timed")
    a.game_args = a.game_args.split()
    xprobe = os.path.join(a.build, "tests", "desktop", "xprobe")
    for program in (a.game, xprobe):
        if not os.access(program, os.X_OK):
            print("latency: %s is not built (cmake --build --preset players)" % program, file=sys.stderr)
            return 2
    levels = a.levels.split(",")
    for level in levels:
        if level not in LEVELS:
            print("latency: no level %s (easy, normal, hard)" % level, file=sys.stderr)
            return 2
    with tempfile.TemporaryDirectory(prefix="brickplay-latency-") as tmp:
        x = XServer(tmp, xprobe)
        try:
            probe = Probe(x)
            try:
                for level in levels:
                    run_level(a, x, probe, tmp, level)
            finally:
                probe.close()
        except Failure as e:
            print("latency: %s" % e, file=sys.stderr)
            return 1
        finally:
            x.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
