#!/usr/bin/python3
"""The desktop game under a real X server (Xvfb): real clicks, keys and drags
through xdotool, screenshots read back pixel for pixel.

A screenshot is turned back into the 240 x 320 RGB565 picture (each display
pixel must be a uniform block of the scale, which is what nearest-neighbour
scaling gives) and hashed as the simulator hashes display memory, so a
picture on screen can be found among the frames of a replay of the recorded
session: the window showed exactly that frame of the game.

usage: x_tests.py --game BRICKPLAY --traced BRICKPLAY_TRACED --sim BRICKPLAY_SIM --xclose XCLOSE
       --xprobe XPROBE SCENARIO
"""
import json
import os
import signal
import stat
import struct
import subprocess
import sys
import time

import xxhash

from xlag import XLag
from xserver import TIMEOUT, Failure, check, run_scenario

SCREEN_W, SCREEN_H = 1024, 768


def place(width, height):
    """Where the picture sits in a window (the rule of hosts/desktop/layout.h)."""
    s = min(width // 240, height // 320)
    check(s >= 1, "window %dx%d is smaller than the display" % (width, height))
    return (width - 240 * s) // 2, (height - 320 * s) // 2, s


def picture_hash(values):
    """The trace's picture hash (fb, display) of RGB565 values, row 0 first:
    XXH3-64 of them as two bytes little-endian each."""
    return xxhash.xxh3_64_hexdigest(struct.pack("<%dH" % len(values), *values))


def picture(shot, window):
    """The display picture in a window: (hash, None) or (None, why not)."""
    wx, wy, ww, wh = window
    if ww < 240 or wh < 320:
        return None, "window smaller than the display"
    ox, oy, s = place(ww, wh)
    ox += wx
    oy += wy
    if ox < 0 or oy < 0 or ox + 240 * s > SCREEN_W or oy + 320 * s > SCREEN_H:
        return None, "window off screen"
    values = []
    for y in range(320):
        for x in range(240):
            base = ((oy + y * s) * SCREEN_W + ox + x * s) * 3
            px = shot[base:base + 3]
            for dy in range(s):
                row = ((oy + y * s + dy) * SCREEN_W + ox + x * s) * 3
                if shot[row:row + 3 * s] != px * s:
                    return None, "pixel (%d, %d) is not a uniform %dx%d block" % (x, y, s, s)
            values.append((px[0] >> 3) << 11 | (px[1] >> 2) << 5 | px[2] >> 3)
    return picture_hash(values), None


def letterbox_black(shot, window):
    """True when everything of the window around the picture is black."""
    wx, wy, ww, wh = window
    ox, oy, s = place(ww, wh)
    for y in range(wy, wy + wh, 7):
        for x in range(wx, wx + ww, 7):
            inside = ox + wx <= x < ox + wx + 240 * s and oy + wy <= y < oy + wy + 320 * s
            if not inside and shot[(y * SCREEN_W + x) * 3:(y * SCREEN_W + x) * 3 + 3] != b"\0\0\0":
                return False
    return True


STARTED = []  # every game process, ended at the latest when the scenario ends


class Launched:
    """A program a test started with its stderr in a file: what it said, and
    whether it has ended (wait_for watches it). Sets proc and stderr_path."""

    name = "game"

    def stderr(self):
        with open(self.stderr_path) as f:
            return f.read()

    def ended(self):
        if self.proc.poll() is None:
            return None
        return "the %s ended with %d: %s" % (self.name, self.proc.returncode, self.stderr().strip())

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.communicate()


class Game(Launched):
    def __init__(self, x, binary, args, env, name="game", display=None):
        """display: where the game connects, if not straight to x."""
        self.x = x
        self.name = name
        self.stderr_path = os.path.join(x.folder, "%s-%d.stderr" % (name.replace(" ", "-"), len(STARTED)))
        game_env = x.env(env)
        if display:
            game_env["DISPLAY"] = display
        with open(self.stderr_path, "w") as err:
            self.proc = subprocess.Popen([binary] + args, env=game_env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.PIPE, stderr=err, text=True)
        STARTED.append(self)

        def window():
            r = x.run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", "BrickPlay")
            check(r.returncode in (0, 1), "xdotool search failed with %d: %s" % (r.returncode, r.stderr.strip()))
            return r.stdout.split()
        self.wid = self.wait_for("the %s's window" % name, window)[0]

    def wait_for(self, what, probe, timeout=TIMEOUT):
        """As XServer.wait_for, failing at once as well when the game ended."""
        return self.x.wait_for(what, probe, timeout, watch=[self])

    def geometry(self):
        out = self.x.tool("xdotool", "getwindowgeometry", self.wid)
        pos = out.split("Position:")[1].split()[0].split(",")
        size = out.split("Geometry:")[1].split()[0].split("x")
        return int(pos[0]), int(pos[1]), int(size[0]), int(size[1])

    def shown(self):
        """The hash of the picture in the window, or None while it is not a
        scaled display picture (not drawn yet, covered, being resized)."""
        return picture(self.x.screenshot(), self.geometry())[0]

    def picture_now(self):
        return self.wait_for("a scaled picture in the window", self.shown)

    def point(self, dx, dy):
        """Screen position of the middle of display pixel (dx, dy)."""
        wx, wy, ww, wh = self.geometry()
        ox, oy, s = place(ww, wh)
        return wx + ox + dx * s + s // 2, wy + oy + dy * s + s // 2

    def move(self, dx, dy):
        self.x.tool("xdotool", "mousemove", *map(str, self.point(dx, dy)))

    def click(self, dx, dy):
        self.move(dx, dy)
        time.sleep(0.05)
        self.x.tool("xdotool", "click", "1")

    def close(self, xclose):
        self.x.tool(xclose, self.wid)

    def wait_exit(self, timeout=TIMEOUT):
        try:
            out, _ = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.communicate()
            raise Failure("the %s did not end: %s" % (self.name, self.stderr().strip()))
        return self.proc.returncode, out, self.stderr()


def settled(game, seen=None):
    """Waits until two screenshots in a row show the same picture."""
    last = [None]

    def probe():
        h = game.shown()
        if h is not None and h == last[0] and (seen is None or h not in seen):
            return h
        last[0] = h
        return None
    return game.wait_for("a still picture", probe)


def start_launch_drag(x, game, title):
    """From the title: START, the stage's setup, a launch with Space and a
    drag through the window. The pictures then shown: play (the ball held),
    flying and dragged."""
    game.click(120, 234)  # START: client (120, 214)
    black = picture_hash([0] * (240 * 320))
    play = settled(game, seen={title, black})  # after the setup's black frames

    x.tool("xdotool", "keydown", "space")
    time.sleep(0.15)
    x.tool("xdotool", "keyup", "space")
    flying = game.wait_for("the ball to move", lambda: (lambda h: h if h not in (None, play) else None)(game.shown()))

    x.tool("xdotool", "mousedown", "1")
    for step in range(1, 7):
        game.move(120 + step * 12, 250)
        time.sleep(0.03)
    x.tool("xdotool", "mouseup", "1")
    time.sleep(0.1)
    return play, flying, game.picture_now()


def read_trace(path):
    """The frames a traced game has written so far (whole lines only)."""
    try:
        with open(path) as f:
            text = f.read()
    except FileNotFoundError:
        return []
    return [json.loads(line) for line in text.split("\n")[:-1]]


def sim_trace(sim, script_text, root):
    script = os.path.join(root, "..", "replay.sim")
    with open(script, "w") as f:
        f.write(script_text)
    r = subprocess.run([sim, "--root", root, "--trace", "-", script], capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, "brickplay-sim failed: " + r.stderr)
    return [json.loads(line) for line in r.stdout.splitlines()]


def write_start_progress(recording_text, root):
    """Puts the progress bytes a recording noted at its start into root."""
    for line in recording_text.splitlines():
        if line.startswith("# progress file at start:"):
            words = line.split(":", 1)[1].split()
            if words != ["none"]:
                with open(os.path.join(root, "dazED.dat"), "wb") as f:
                    f.write(bytes(int(w, 16) for w in words))


def replay(sim, recording, folder):
    """Replays a recording from the progress bytes it noted; the trace frames."""
    with open(recording) as f:
        text = f.read()
    root = os.path.join(folder, "replay-root")
    os.makedirs(root, exist_ok=True)
    write_start_progress(text, root)
    return sim_trace(sim, text, root), text


def title_hash(sim, folder):
    root = os.path.join(folder, "title-root")
    os.makedirs(root)
    frames = sim_trace(sim, "frames 2\n", root)
    return frames[1]["display"]


# ---------------------------------------------------------------- scenarios


def scenario_title(a, x, tmp, env):
    """The title scaled by 2, then letterboxed in a resized window, then full
    screen and back (full screen is the window manager's to grant)."""
    title = title_hash(a.sim, tmp)
    x.window_manager()
    game = Game(x, a.game, ["--scale", "2", "--root", os.path.join(tmp, "root")], env)
    check(game.geometry()[2:] == (480, 640), "window is %dx%d, not 480x640" % game.geometry()[2:])
    game.wait_for("the title in the window", lambda: game.shown() == title)

    x.tool("xdotool", "windowsize", game.wid, "700", "700")
    game.wait_for("the window at 700x700", lambda: game.geometry()[2:] == (700, 700))
    game.wait_for("the title letterboxed",
                  lambda: game.shown() == title and letterbox_black(x.screenshot(), game.geometry()))

    game.move(120, 160)  # the keys go where the pointer is
    x.tool("xdotool", "key", "F11")
    game.wait_for("full screen", lambda: game.geometry()[2:] == (SCREEN_W, SCREEN_H))
    game.wait_for("the title in full screen",
                  lambda: game.shown() == title and letterbox_black(x.screenshot(), game.geometry()))
    x.tool("xdotool", "key", "alt+Return")
    game.wait_for("a window again", lambda: game.geometry()[2:] == (700, 700))

    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "closing the window gave %d: %s" % (rc, err))


def scenario_play(a, x, tmp, env):
    """Start, setup, launch and drag through the real window; a second start
    exits 0 without a display while the first goes on; closing ends with 0.
    Every picture seen is a frame of the replayed recording."""
    env["XDG_DATA_HOME"] = os.path.join(tmp, "data")
    recording = os.path.join(tmp, "session.sim")
    game = Game(x, a.game, ["--record", recording], env)
    title = settled(game)
    play, flying, dragged = start_launch_drag(x, game, title)

    second_env = dict(env)
    for k in ("DISPLAY", "WAYLAND_DISPLAY"):
        second_env.pop(k, None)
    r = subprocess.run([a.game], env=second_env, capture_output=True, text=True, timeout=TIMEOUT)
    check(r.returncode == 0, "second start gave %d: %s" % (r.returncode, r.stderr))
    check(game.proc.poll() is None, "the first copy ended")
    still = game.wait_for("the first copy to go on", lambda: (lambda h: h if h not in (None, dragged) else None)(game.shown()))

    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "closing the window gave %d: %s" % (rc, err))
    check(os.path.isdir(os.path.join(tmp, "data", "brickplay")), "no folder $XDG_DATA_HOME/brickplay")

    frames, text = replay(a.sim, recording, tmp)
    check("tap 120 214" in text, "the click on START was not recorded as tap 120 214:\n" + text)
    check("buttona down" in text and "buttona up" in text, "Space was not recorded as button A")
    check(text.rstrip().endswith("close\n# end of session"), "the recording does not end with close and its end mark")

    def frame_with(h, what, test=lambda f: True):
        for f in frames:
            if f["display"] == h and test(f):
                return f
        raise Failure("the %s picture is no frame of the replay" % what)
    frame_with(title, "title", lambda f: f["gameState"] == -1)
    held = frame_with(play, "play", lambda f: f["gameState"] == 50 and f["ballState"] == 0)
    frame_with(flying, "launched", lambda f: f["ballState"] == 1)
    moved = frame_with(dragged, "dragged", lambda f: f["gameState"] == 50)
    check(moved["paddleX"] != held["paddleX"], "the drag did not move the paddle")
    frame_with(still, "after the second start")


def scenario_exit(a, x, tmp, env):
    """EXIT on the title ends the game with 0 and saves in ~/.local/share/brickplay."""
    env["HOME"] = os.path.join(tmp, "home")
    env.pop("XDG_DATA_HOME", None)
    os.makedirs(env["HOME"])
    game = Game(x, a.game, [], env)
    settled(game)
    game.click(100, 268)  # EXIT: client (100, 248)
    rc, _, err = game.wait_exit()
    check(rc == 0, "EXIT gave %d: %s" % (rc, err))
    path = os.path.join(env["HOME"], ".local", "share", "brickplay", "dazED.dat")
    check(os.path.exists(path), "no progress file at " + path)
    with open(path, "rb") as f:
        data = f.read()
    check(data == "51 0".encode("utf-16-le"), "progress file holds %r" % data)


def scenario_lagged_close(a, x, tmp, env):
    """Closing the window ends the game with 0 even where the server carries
    out the window's destruction before a message the game sent it earlier
    on another connection (Xlib would end the game with BadWindow, 1)."""
    lag = XLag(x)
    try:
        game = Game(x, a.game, [], env, display=lag.display)
        settled(game)
        for dx in (40, 120, 200):  # input the idle wait wakes for
            game.move(dx, 100)
            time.sleep(0.05)
        game.close(a.xclose)
        rc, _, err = game.wait_exit(timeout=TIMEOUT + lag.hold)
        check(rc == 0, "closing the window gave %d: %s" % (rc, err.strip()))
        check(lag.connections >= 1, "the game did not connect through the go-between")
    finally:
        lag.stop()


def focus_at(game, left, top):
    """True when the host's focus frame stands with its corner at display
    pixel (left, top): white there and one in, black one out."""
    wx, wy, ww, wh = game.geometry()
    ox, oy, s = place(ww, wh)
    shot = game.x.screenshot()

    def rgb(dx, dy):
        base = ((wy + oy + dy * s) * SCREEN_W + wx + ox + dx * s) * 3
        return shot[base:base + 3]
    return rgb(left, top) == rgb(left + 1, top + 1) == b"\xff\xff\xff" and rgb(left - 1, top - 1) == b"\0\0\0"


def scenario_keyboard_menus(a, x, tmp, env):
    """The keyboard alone plays from the title to the quit dialog and out:
    Tab and Enter tap START; in play Tab reaches the quit icon and Enter taps
    it; the dialog's focus starts on YES and Enter taps it; back on the
    title, where the focus went on to START, Up wraps it to EXIT and Enter
    ends the game with 0. Each was recorded as a plain tap, none as button A."""
    env["XDG_DATA_HOME"] = os.path.join(tmp, "data")
    recording = os.path.join(tmp, "session.sim")
    game = Game(x, a.game, ["--record", recording], env)
    title = settled(game)

    def focus(key, what, left, top):
        """Sends key; waits for the focus frame around the button at (left, top)."""
        x.tool("xdotool", "key", key)
        game.wait_for("the focus on " + what, lambda: focus_at(game, left, top))

    focus("Tab", "START", 86, 226)
    focused = game.shown()
    x.tool("xdotool", "key", "Return")
    settled(game, seen={title, focused, picture_hash([0] * (240 * 320))})  # play, the ball held
    focus("Tab", "the quit icon", 17, 267)
    focus("Return", "YES in the quit dialog", 47, 162)
    focus("Return", "START on the title", 86, 226)
    focus("Up", "EXIT", 86, 260)
    x.tool("xdotool", "key", "Return")
    rc, _, err = game.wait_exit()
    check(rc == 0, "Enter on EXIT gave %d: %s" % (rc, err))
    with open(recording) as f:
        text = f.read()
    taps = [line for line in text.splitlines() if line.startswith("tap ")]
    check(taps == ["tap 121 214", "tap 26 255", "tap 75 160", "tap 121 248"] and "buttona" not in text,
          "START, the quit icon, YES and EXIT were not recorded as taps on them:\n" + text)


def scenario_fifo(a, x, tmp, env):
    """A FIFO where the progress file goes: the title runs, EXIT still ends the
    game with 0 (its save neither blocks nor writes), and stderr says so once."""
    root = os.path.join(tmp, "root")
    os.makedirs(root)
    path = os.path.join(root, "dazED.dat")
    os.mkfifo(path)
    game = Game(x, a.game, ["--root", root], env)
    settled(game)
    game.click(100, 268)  # EXIT: client (100, 248)
    rc, _, err = game.wait_exit()
    check(rc == 0, "EXIT gave %d: %s" % (rc, err))
    said = "brickplay: cannot save the progress file %s: it is not a plain file\n" % path
    check(err.count(said) == 1, "stderr does not say %r once: %r" % (said, err))
    check(stat.S_ISFIFO(os.lstat(path).st_mode), "the FIFO was replaced")


def scenario_replay(a, x, tmp, env):
    """A session recorded through the real window replays frame for frame:
    the live trace and the simulator's are the same but for the clock."""
    env["BRICKPLAY_TRACE"] = os.path.join(tmp, "live.trace")
    root = os.path.join(tmp, "root")
    os.makedirs(root)
    with open(os.path.join(root, "dazED.dat"), "wb") as f:
        f.write("53 7".encode("utf-16-le"))  # a file from an earlier game
    recording = os.path.join(tmp, "session.sim")
    game = Game(x, a.traced, ["--root", root, "--record", recording], env)
    settled(game)
    game.click(120, 234)
    time.sleep(1.3)
    x.tool("xdotool", "keydown", "Up")
    for step in range(8):
        game.move(60 + step * 15, 200)
        time.sleep(0.02)
    x.tool("xdotool", "keyup", "Up")
    time.sleep(0.3)
    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "closing gave %d: %s" % (rc, err))

    frames, text = replay(a.sim, recording, tmp)
    check("# progress file at start: 35 00 33 00 20 00 37 00" in text, "progress bytes not noted:\n" + text[:300])
    with open(env["BRICKPLAY_TRACE"]) as f:
        live = [json.loads(line) for line in f]
    check(len(live) > 40, "only %d frames ran" % len(live))
    check(any(f["ballState"] == 1 for f in live), "the ball was never launched")
    check(len(frames) == len(live), "replay ran %d frames, the session %d" % (len(frames), len(live)))
    for got, want in zip(frames, live):
        got.pop("tick")
        want.pop("tick")
        check(got == want, "frame %d differs:\n live   %s\n replay %s" % (want["frame"], want, got))


def scenario_instance(a, x, tmp, env):
    """A second start raises the running copy's window; a copy killed hard
    leaves a lock that does not stop the next start."""
    title = title_hash(a.sim, tmp)
    root = ["--scale", "2", "--root", os.path.join(tmp, "root")]
    game = Game(x, a.game, root, env, "first copy")
    game.wait_for("the title", lambda: game.shown() == title)
    gx, gy, gw, gh = game.geometry()
    cover = x.start("xlogo", ["xlogo", "-geometry", "%dx%d+%d+%d" % (gw, gh, gx, gy)], env)
    try:
        game.wait_for("the window to be covered", lambda: picture(x.screenshot(), (gx, gy, gw, gh))[0] != title)
        second_env = dict(env)
        second_env.pop("DISPLAY", None)
        r = subprocess.run([a.game] + root, env=second_env, capture_output=True, text=True, timeout=TIMEOUT)
        check(r.returncode == 0, "second start gave %d: %s" % (r.returncode, r.stderr))
        game.wait_for("the first copy's window raised", lambda: game.shown() == title)
    finally:
        x.end(cover)

    game.proc.send_signal(signal.SIGKILL)
    game.wait_exit()
    check(os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], "brickplay.lock")), "no lock file left behind")
    again = Game(x, a.game, root, env, "copy after a crash")
    again.wait_for("the title after a crash", lambda: again.shown() == title)
    again.close(a.xclose)
    rc, _, err = again.wait_exit()
    check(rc == 0, "closing gave %d: %s" % (rc, err))


def sim_notes(sim, text, folder):
    """Replays a recording's text in brickplay-sim: the frames and what it said."""
    root = os.path.join(folder, "notes-root")
    os.makedirs(root, exist_ok=True)
    write_start_progress(text, root)
    script = os.path.join(folder, "notes.sim")
    with open(script, "w") as f:
        f.write(text)
    r = subprocess.run([sim, "--root", root, "--no-fb", "--trace", "-", script], capture_output=True, text=True,
                       timeout=60)
    check(r.returncode == 0, "brickplay-sim failed on the recording: " + r.stderr)
    return len(r.stdout.splitlines()), r.stderr


def scenario_record_cut(a, x, tmp, env):
    """A recording survives the game: killed hard after some play, every line
    before is in the file (the header at once, each line as it is written); a
    write that fails (a file size limit standing in for a full disk) is said
    once, and the recording ends with a whole line. Both replay as far as they
    go, and the replay says they were cut short."""
    for case in ("killed", "write error"):
        recording = os.path.join(tmp, case.replace(" ", "-") + ".sim")
        if case == "killed":
            game = Game(x, a.game, ["--record", recording], env, "game " + case)
        else:
            # 2 KB of recording at most; the limit's signal is ignored, so the write fails with EFBIG.
            game = Game(x, "/bin/sh", ["-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"", a.game, "--record",
                                       recording], env, "game " + case)
        settled(game)
        with open(recording) as f:
            check(f.read().startswith("# brickplay session"), case + ": the header is not in the file at once")
        for i in range(60 if case == "killed" else 150):
            game.move(20 + (i * 37) % 200, 120 + (i * 53) % 150)
        time.sleep(0.3)
        if case == "killed":
            game.proc.send_signal(signal.SIGKILL)
            game.wait_exit()
        else:
            game.close(a.xclose)
            rc, _, err = game.wait_exit()
            check(rc == 0, case + ": closing gave %d: %s" % (rc, err))
            said = [l for l in err.splitlines() if "cannot write the recording" in l]
            check(len(said) == 1, case + ": the failed write was not said once:\n" + err)
            check("File too large" in said[0], case + ": the reason is not given: " + said[0])
        with open(recording) as f:
            text = f.read()
        check(text.count("move ") >= 20, case + ": the moves before the end are not in the file:\n" + text[-300:])
        check(text.endswith("\n"), case + ": the recording ends in a broken line:\n" + text[-300:])
        check("# end of session" not in text.splitlines(), case + ": a cut recording has the end mark")
        frames, notes = sim_notes(a.sim, text, tmp)
        check(frames > 0, case + ": the replay ran no frames")
        check("the recording was cut short after line" in notes, case + ": the replay does not say it was cut: " + notes)


def audio_thread_runs(game):
    """A function giving how many times SDL's audio thread in the game has
    been run by the scheduler (it changes each time the thread wakes), or None."""
    tasks = "/proc/%d/task" % game.proc.pid
    for tid in os.listdir(tasks):
        try:
            with open(os.path.join(tasks, tid, "comm")) as f:
                if not f.read().startswith("SDLAudio"):
                    continue
        except OSError:
            continue

        def runs(path=os.path.join(tasks, tid, "schedstat")):
            try:
                with open(path) as f:
                    return f.read().split()[2]
            except OSError:
                return None
        return runs
    return lambda: None


def scenario_quick_close(a, x, tmp, env):
    """The window goes as soon as the game ends, before the sound device is
    closed: with SDL's disk audio driver sleeping 3 s between its writes, the
    close of the device waits up to 3 s for its thread (as a sound server
    playing out its buffer makes it wait on a real machine). The close starts
    just after the thread woke, so the device's close takes nearly all of those 3 s; the
    window must be gone within 1.5 s of EXIT or of a close request, a bound
    that a loaded two-core machine keeps with room (it is gone in about 0.1 s
    on an idle one), and that a window left for the sound's close misses."""
    sound = os.path.join(tmp, "sound.raw")  # the driver's output, never read
    for args, how in (([], "exit"), (["--mute"], "close")):
        e = dict(env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound, SDL_DISKAUDIODELAY="3000")
        game = Game(x, a.game, args, e, "game " + how + " " + " ".join(args))
        settled(game)
        if how == "exit":
            game.move(100, 268)  # EXIT: client (100, 248)
            time.sleep(0.05)
        runs = audio_thread_runs(game)
        check(runs() is not None, "no SDL audio thread in the game")
        before = runs()
        game.wait_for("the disk audio driver's thread to wake", lambda: runs() != before, timeout=10)
        start = time.monotonic()
        if how == "exit":
            x.tool("xdotool", "click", "1")
        else:
            game.close(a.xclose)

        def gone():
            r = x.run("xdotool", "search", "--onlyvisible", "--pid", str(game.proc.pid), "--name", "BrickPlay")
            return not r.stdout.split()
        while not gone() and time.monotonic() - start < 10:
            time.sleep(0.005)
        took = time.monotonic() - start
        rc, _, err = game.wait_exit()
        ended = time.monotonic() - start
        check(rc == 0, "%s gave %d: %s" % (how, rc, err))
        print("%s %s: the window went after %.0f ms, the game ended after %.0f ms" % (how, " ".join(args), took * 1000,
                                                                                       ended * 1000))
        check(took < 1.5, "%s %s: the window went only after %.0f ms" % (how, " ".join(args), took * 1000))


def scenario_resume(a, x, tmp, env):
    """A window closed during a game: the next start resumes it at that very
    frame, paused, and both sessions' live traces are the replay of the
    second's recording, which holds the whole game; --no-resume starts
    afresh and leaves the saved game; a saved game is resumed once; a
    damaged one is refused in one line."""
    root = os.path.join(tmp, "root")
    os.makedirs(root)
    saved = os.path.join(root, "saved-game")
    traces = [os.path.join(tmp, "live-%d.trace" % n) for n in (1, 2)]
    records = [os.path.join(tmp, "session-%d.sim" % n) for n in (1, 2)]

    env["BRICKPLAY_TRACE"] = traces[0]
    first = Game(x, a.traced, ["--root", root, "--record", records[0]], env, "first game")
    title = settled(first)
    start_launch_drag(x, first, title)
    first.close(a.xclose)
    rc, _, err = first.wait_exit()
    check(rc == 0, "closing during the game gave %d: %s" % (rc, err))
    check(os.path.isfile(saved), "no saved game in the root after a close during the game")
    with open(saved, "rb") as f:
        kept = f.read()
    check(kept.startswith(b"BRICKPLAY-SAVE\r\n"), "the saved game does not start with its mark")

    fresh = Game(x, a.game, ["--root", root, "--no-resume"], env, "game with --no-resume")
    fresh.wait_for("the title with --no-resume", lambda: fresh.shown() == title)
    fresh.close(a.xclose)
    rc, _, err = fresh.wait_exit()
    check(rc == 0 and err == "", "--no-resume at the title gave %d: %s" % (rc, err))
    with open(saved, "rb") as f:
        check(f.read() == kept, "--no-resume changed the saved game")

    env["BRICKPLAY_TRACE"] = traces[1]
    second = Game(x, a.traced, ["--root", root, "--record", records[1]], env, "resumed game")
    paused = second.picture_now()
    check(paused not in (title, None), "the resumed game shows the title")
    check(not os.path.exists(saved), "the saved game is still there once resumed")
    time.sleep(0.4)
    check(read_trace(traces[1]) == [], "frames ran before the resumed game was played on")
    second.click(10, 10)  # resumes without a tap
    second.wait_for("frames after the resume", lambda: len(read_trace(traces[1])) > 30)
    second.close(a.xclose)
    rc, _, err = second.wait_exit()
    check(rc == 0 and err == "", "the resumed game gave %d: %s" % (rc, err))
    check(os.path.isfile(saved), "the resumed game closed during play was not saved again")

    frames, text = replay(a.sim, records[1], tmp)
    with open(records[0]) as f:
        before = f.read()
    cut = before.rindex("close\n")
    check(text.startswith(before[:before.rindex("\n", 0, cut - 1) + 1]),
          "the resumed recording does not begin with the first session")
    live = read_trace(traces[0]) + read_trace(traces[1])
    check(len(frames) == len(live), "the replay ran %d frames, the two sessions %d" % (len(frames), len(live)))
    for n, (got, want) in enumerate(zip(frames, live)):
        for f in (got, want):
            f.pop("tick")
            f.pop("frame")
        check(got == want, "frame %d differs:\n live   %s\n replay %s" % (n + 1, want, got))

    with open(saved, "r+b") as f:
        f.seek(200)
        byte = f.read(1)
        f.seek(200)
        f.write(bytes([byte[0] ^ 0x40]))
    third = Game(x, a.game, ["--root", root], env, "game with a damaged saved game")
    third.wait_for("the title after a damaged saved game", lambda: third.shown() == title)
    third.close(a.xclose)
    rc, _, err = third.wait_exit()
    check(rc == 0, "the game after a damaged saved game gave %d: %s" % (rc, err))
    lines = err.strip().splitlines()
    check(len(lines) == 1 and "refused" in lines[0] and "checksum" in lines[0],
          "a damaged saved game was not refused in one line: %r" % err)
    check(not os.path.exists(saved), "the refused saved game is still there")


REFUSED = "brickplay: full screen needs a window manager here; the window stays as it is"


def scenario_unmanaged_fullscreen(a, x, tmp, env):
    """With no window manager to grant full screen (SDL would then draw for
    a screen-sized window that stays as it was: the picture offset and cut,
    and a second F11 left it so), F11 and --fullscreen are refused with one
    line, and the picture stays whole in the window as it was."""
    title = title_hash(a.sim, tmp)
    game = Game(x, a.game, ["--scale", "2", "--root", os.path.join(tmp, "root")], env)
    game.wait_for("the title in the window", lambda: game.shown() == title)
    game.move(120, 160)  # the keys go where the pointer is
    for press in ("the first", "a second"):
        x.tool("xdotool", "key", "F11")
        time.sleep(0.5)  # long enough for SDL to have drawn for another size
        check(game.geometry()[2:] == (480, 640), "after %s F11 the window is %dx%d" % ((press,) + game.geometry()[2:]))
        check(game.shown() == title, "after %s F11 the title is not whole in the window" % press)
    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0 and err.splitlines() == [REFUSED], "F11 without a window manager gave %d: %r" % (rc, err))

    game = Game(x, a.game, ["--fullscreen", "--root", os.path.join(tmp, "root")], env)
    game.wait_for("the title in the window", lambda: game.shown() == title)
    time.sleep(0.5)
    check(game.shown() == title and game.geometry()[2:] == (480, 640), "--fullscreen drew for another size")
    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0 and err.splitlines() == [REFUSED], "--fullscreen without a window manager gave %d: %r" % (rc, err))


SCENARIOS = {
    "unmanaged_fullscreen": scenario_unmanaged_fullscreen,
    "resume": scenario_resume,
    "record_cut": scenario_record_cut,
    "quick_close": scenario_quick_close,
    "title": scenario_title,
    "play": scenario_play,
    "exit": scenario_exit,
    "keyboard_menus": scenario_keyboard_menus,
    "replay": scenario_replay,
    "fifo": scenario_fifo,
    "lagged_close": scenario_lagged_close,
    "instance": scenario_instance,
}


def main():
    return run_scenario("brickplay-x-", SCENARIOS, ("game", "traced", "sim", "xclose", "xprobe"), STARTED,
                        SCREEN_W, SCREEN_H)


if __name__ == "__main__":
    sys.exit(main())
