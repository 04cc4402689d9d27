#!/usr/bin/python3
"""The desktop game on Wayland, under weston in an X server of its own.

weston: weston's X11 backend draws its output in a window of the test's
Xvfb, and its kiosk shell shows the game's one window full screen there (no
panel to click by mistake); the X server's pointer and keyboard are weston's
seat. The game must open on Wayland, draw the title exactly, start stage 1
at a click on START and pause at P, without a word on stderr (the decoration
plugin is there): with no DISPLAY (weston), and with DISPLAY naming the X
server too, as on every Wayland desktop (weston-with-x), where it must still
prefer Wayland and open no X window.

seatless: weston's headless backend has no seat, under which SDL's Wayland
video would crash; the game says so in one line, or uses the X server when
DISPLAY names one.

usage: wayland_test.py --game BRICKPLAY --traced BRICKPLAY_TRACED --sim BRICKPLAY_SIM --xprobe XPROBE SCENARIO
"""
import os
import subprocess
import sys
import time

from x_tests import STARTED, Launched, picture, read_trace, title_hash
from xserver import TIMEOUT, Failure, Program, check, require_installed, run_scenario, wait_for

SCREEN_W, SCREEN_H = 1024, 768
OUTPUT_W, OUTPUT_H = 640, 700  # weston's output: the picture letterboxed at scale 2
START = (100, 234)  # display pixel on START's artwork (its tap lies 20 rows higher)
SOCKET = "brickplay-wayland"


def start_weston(x, tmp, env, backend):
    """weston with its own runtime folder, proved started: its socket is
    there and a client connects and lists its globals. The globals' text."""
    runtime = env["XDG_RUNTIME_DIR"]
    argv = ["weston", "--backend=%s-backend.so" % backend, "--shell=kiosk-shell.so", "--socket=" + SOCKET,
            "--use-pixman", "--idle-time=0", "--no-config", "--log=" + os.path.join(tmp, "weston-%s.log" % backend)]
    if backend == "x11":
        argv += ["--width=%d" % OUTPUT_W, "--height=%d" % OUTPUT_H]
    weston = x.start("weston", argv, env) if backend == "x11" else Program("weston", argv, env, tmp)
    if backend != "x11":
        STARTED.append(Stopper(weston))
    socket = os.path.join(runtime, SOCKET)
    info = require_installed("weston-info")
    client_env = dict(env, WAYLAND_DISPLAY=SOCKET)
    client_env.pop("DISPLAY", None)

    def connected():
        if not os.path.exists(socket):
            return None
        r = subprocess.run([info], env=client_env, capture_output=True, text=True, timeout=TIMEOUT)
        return r.stdout if r.returncode == 0 and "wl_compositor" in r.stdout else None
    return weston, wait_for("weston's socket and a client connected to it", connected, watch=[weston] + x.watched())


class Stopper:
    """Ends a helper that is not the X server's when the scenario ends."""

    def __init__(self, program):
        self.program = program

    def kill(self):
        self.program.stop()


def wayland_env(env, x=None):
    """The game's environment on weston: alone (no X server to fall back
    to), or with x's DISPLAY beside it."""
    e = dict(env, WAYLAND_DISPLAY=SOCKET, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.devnull)
    for name in ("DISPLAY", "XAUTHORITY", "SDL_VIDEODRIVER"):
        e.pop(name, None)
    if x is not None:
        e = dict(x.env(e), WAYLAND_DISPLAY=SOCKET)
        e.pop("SDL_VIDEODRIVER", None)
    return e


class WaylandGame(Launched):
    """The traced game on Wayland: its window is weston's business, so it is
    followed through its trace and seen in weston's X window."""

    def __init__(self, a, x, tmp, env, with_x=False):
        self.x = x
        self.trace = os.path.join(tmp, "game.trace")
        self.stderr_path = os.path.join(tmp, "game.stderr")
        root = os.path.join(tmp, "root")
        os.makedirs(root, exist_ok=True)
        with open(self.stderr_path, "w") as err:
            game_env = dict(wayland_env(env, x if with_x else None), BRICKPLAY_TRACE=self.trace)
            self.proc = subprocess.Popen([a.traced, "--root", root], env=game_env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
        STARTED.append(self)

    def wait_frame(self, what, test, timeout=TIMEOUT):
        def probe():
            for f in reversed(read_trace(self.trace)):
                if test(f):
                    return f
            return None
        return self.x.wait_for(what, probe, timeout, watch=[self])


def scenario_weston(a, x, tmp, env, with_x=False):
    # weston's X11 backend follows the X pointer by its steps from where it
    # last entered weston's window. That window opens under Xvfb's pointer
    # (the screen's middle), and a busy weston can miss that first entering:
    # its pointer then stays in its corner, and the click misses START. So
    # the pointer waits outside the window and enters it on the way to START.
    x.tool("xdotool", "mousemove", str(SCREEN_W - 1), str(SCREEN_H - 1))
    weston, globals_text = start_weston(x, tmp, env, "x11")
    check("wl_seat" in globals_text, "weston's X11 backend offers no seat:\n" + globals_text)
    out = x.wait_for("weston's output window", lambda: x.run("xdotool", "search", "--class", "Weston Compositor").stdout.split())
    wid = out[0]

    def geometry():
        g = x.tool("xdotool", "getwindowgeometry", wid)
        pos = g.split("Position:")[1].split()[0].split(",")
        size = g.split("Geometry:")[1].split()[0].split("x")
        return int(pos[0]), int(pos[1]), int(size[0]), int(size[1])
    window = geometry()
    check(window[2:] == (OUTPUT_W, OUTPUT_H), "weston's output is %dx%d, not %dx%d" % (window[2:] + (OUTPUT_W, OUTPUT_H)))
    check(window[0] + window[2] < SCREEN_W or window[1] + window[3] < SCREEN_H,
          "weston's output window %s covers the pointer waiting in the screen's corner" % (window,))

    title = title_hash(a.sim, tmp)
    game = WaylandGame(a, x, tmp, env, with_x)
    game.wait_frame("the title", lambda f: f["gameState"] == -1 and f["frame"] >= 3)
    game.x.wait_for("the title drawn full screen in weston's output",
                    lambda: picture(x.screenshot(), window)[0] == title, watch=[game])
    if with_x:
        mine = x.run("xdotool", "search", "--pid", str(game.proc.pid)).stdout.split()
        check(mine == [], "with DISPLAY set too, the game opened X windows %s instead of using Wayland" % mine)

    # A click on START through weston's seat, once the game has seen the
    # pointer there (as a stylus move, its row 20 above the display's).
    wx, wy, ww, wh = window
    s = min(ww // 240, wh // 320)
    ox, oy = wx + (ww - 240 * s) // 2, wy + (wh - 320 * s) // 2
    x.tool("xdotool", "mousemove", str(ox + START[0] * s + s // 2), str(oy + START[1] * s + s // 2))
    game.wait_frame("the pointer on START through weston",
                    lambda f: (f["stylusMoveX"], f["stylusMoveY"]) == (START[0], START[1] - 20))
    x.tool("xdotool", "click", "1")
    game.wait_frame("stage 1 after the click on START", lambda f: f["gameState"] == 50 and f["stageCode"] == 51)

    # P pauses: no frame runs while paused, and P again goes on.
    x.tool("xdotool", "key", "p")
    def still():
        n = len(read_trace(game.trace))
        time.sleep(0.3)
        return len(read_trace(game.trace)) == n
    x.wait_for("the frames to stop after P", still, watch=[game])
    paused_at = len(read_trace(game.trace))
    x.tool("xdotool", "key", "p")
    game.wait_frame("frames again after a second P", lambda f: f["frame"] > paused_at + 5)

    game.proc.terminate()  # the session's end: the game closes as on a logout
    try:
        rc = game.proc.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("the game did not end on SIGTERM")
    check(rc == 0, "the game ended with %d: %s" % (rc, game.stderr()))
    check(game.stderr().strip() == "", "the game wrote on stderr under weston: " + game.stderr())


def scenario_seatless(a, x, tmp, env):
    weston, globals_text = start_weston(x, tmp, env, "headless")
    check("wl_seat" not in globals_text, "weston's headless backend has a seat after all:\n" + globals_text)
    root = os.path.join(tmp, "root")
    os.makedirs(root, exist_ok=True)

    # No X server to fall back to: one line, exit 1, no crash.
    r = subprocess.run([a.game, "--root", root], env=wayland_env(env), capture_output=True, text=True, timeout=TIMEOUT)
    want = ("brickplay: the Wayland compositor of WAYLAND_DISPLAY=%s has no seat (no keyboard, pointer or touch "
            "screen), which SDL's Wayland video needs, and DISPLAY is not set\n" % SOCKET)
    check(r.returncode == 1 and r.stderr == want, "without X: exit %d, stderr %r" % (r.returncode, r.stderr))

    # With the X server too: the game opens its window there and draws the title.
    x_env = dict(x.env(env), WAYLAND_DISPLAY=SOCKET)
    x_env.pop("SDL_VIDEODRIVER")
    game = XFallbackGame(x, [a.game, "--scale", "2", "--root", root], x_env, tmp)
    wid = x.wait_for("the game's window on the X server", lambda: x.run(
        "xdotool", "search", "--onlyvisible", "--pid", str(game.proc.pid), "--name", "BrickPlay").stdout.split(),
        watch=[game])[0]
    g = x.tool("xdotool", "getwindowgeometry", wid)
    pos = g.split("Position:")[1].split()[0].split(",")
    size = g.split("Geometry:")[1].split()[0].split("x")
    window = (int(pos[0]), int(pos[1]), int(size[0]), int(size[1]))
    title = title_hash(a.sim, tmp)
    x.wait_for("the title in the X window", lambda: picture(x.screenshot(), window)[0] == title, watch=[game])
    game.kill()
    check(game.stderr().strip() == "", "the game wrote on stderr: " + game.stderr())


class XFallbackGame(WaylandGame):
    """The game started with both WAYLAND_DISPLAY and DISPLAY."""

    def __init__(self, x, argv, env, tmp):
        self.x = x
        self.stderr_path = os.path.join(tmp, "game-x.stderr")
        with open(self.stderr_path, "w") as err:
            self.proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
        STARTED.append(self)


SCENARIOS = {"weston": scenario_weston, "weston-with-x": lambda a, x, tmp, env: scenario_weston(a, x, tmp, env, True),
             "seatless": scenario_seatless}


def main():
    return run_scenario("brickplay-wayland-", SCENARIOS, ("game", "traced", "sim", "xprobe"), STARTED, SCREEN_W, SCREEN_H)


if __name__ == "__main__":
    sys.exit(main())
