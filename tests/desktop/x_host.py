#!/usr/bin/python3
"""What the desktop host adds to the device under a real X server: the
device speed, the pause, keyboard and gamepad steering, and the window's
manners. Every session is recorded and must replay frame for frame in the
simulator: the host's features reach the game only as the device's own
messages.

The game is the test build (brickplay_traced): it writes the simulator's
trace of each frame as it runs, and with $BRICKPLAY_TEST_PAD it drives a
virtual gamepad from the lines appended to that file.

usage: x_host.py --game BRICKPLAY --traced BRICKPLAY_TRACED --sim BRICKPLAY_SIM --xclose XCLOSE
       --xprobe XPROBE --xcursor XCURSOR SCENARIO
"""
import collections
import os
import subprocess
import sys
import time

from x_tests import SCREEN_H, SCREEN_W, STARTED, Game, picture, read_trace, replay, settled
from xserver import TIMEOUT, Failure, check, run_scenario

MEASURE_S = 3.0  # seconds of frames for each frame rate

# Display pixels of the buttons used here (their artwork; taps are 20 rows higher).
START = (100, 234)
OPTION = (100, 246)
HARD = (120, 172)
BACK = (200, 275)
QUIT = (26, 275)  # the quit icon in play
YES = (75, 180)   # the quit dialog's YES


class Session:
    """The traced game with a recording, and its live trace."""

    def __init__(self, a, x, tmp, env, args=(), name="game"):
        self.a, self.x, self.tmp = a, x, tmp
        self.env = dict(env)
        self.trace = os.path.join(tmp, name + ".trace")
        self.recording = os.path.join(tmp, name + ".sim")
        self.env["BRICKPLAY_TRACE"] = self.trace
        root = os.path.join(tmp, name + "-root")
        os.makedirs(root, exist_ok=True)
        self.game = Game(x, a.traced, ["--scale", "2", "--root", root, "--record", self.recording] + list(args),
                         self.env, name)

    def frames(self):
        return read_trace(self.trace)

    def count(self):
        return len(self.frames())

    def last(self):
        return self.game.wait_for("a frame", lambda: (self.frames() or [None])[-1])

    def wait_frame(self, what, test, since=0):
        """Waits for a frame that passes test, among the frames from number
        since on; that frame."""
        def probe():
            for f in reversed(self.frames()[since:]):
                if test(f):
                    return f
            return None
        return self.game.wait_for(what, probe)

    def tap(self, point):
        self.game.click(*point)

    def key(self, name, hold=0.12):
        """A key held long enough for frames to see it."""
        self.x.tool("xdotool", "keydown", name)
        time.sleep(hold)
        self.x.tool("xdotool", "keyup", name)

    def to_play(self, hard=False):
        """From the title to a held ball in stage 1 (on Hard if asked)."""
        self.wait_frame("the title", lambda f: f["gameState"] == -1)
        if hard:
            self.tap(OPTION)
            self.wait_frame("the option screen", lambda f: f["gameState"] == -2)
            self.tap(HARD)
            self.wait_frame("Hard chosen", lambda f: f["frameInterval"] == 0)
            self.tap(BACK)
            self.wait_frame("the title again", lambda f: f["gameState"] == -1)
        self.tap(START)
        return self.wait_frame("the ball held in stage 1",
                               lambda f: f["gameState"] == 50 and f["stageBannerTick"] >= 10)

    def end_and_replay(self):
        """Closes the window; checks that the replay matches the live trace
        frame for frame (the clocks aside); the recording's text."""
        self.game.close(self.a.xclose)
        rc, _, err = self.game.wait_exit()
        check(rc == 0, "closing gave %d: %s" % (rc, err))
        check(err.strip() == "", "the game wrote on stderr: " + err)
        frames, text = replay(self.a.sim, self.recording, os.path.join(self.tmp, os.path.basename(self.trace) + "-r"))
        live = self.frames()
        check(len(frames) == len(live), "replay ran %d frames, the session %d" % (len(frames), len(live)))
        for got, want in zip(frames, live):
            got.pop("tick")
            want.pop("tick")
            check(got == want, "frame %d differs:\n live   %s\n replay %s" % (want["frame"], want, got))
        return text


def frame_rate(frames):
    """Frames a second over a stretch of frames, from their ticks (the
    game's millisecond clock, which runs with the host's while not paused)."""
    span = frames[-1]["tick"] - frames[0]["tick"]
    check(span >= MEASURE_S * 1000 * 0.9, "only %d ms of frames" % span)
    gaps = collections.Counter(b["tick"] - f["tick"] for f, b in zip(frames, frames[1:]))
    print("  ms between frame starts (and how often): %s" % sorted(gaps.items()))
    return (len(frames) - 1) * 1000.0 / span


def usage(pid):
    """CPU seconds of the process, and the voluntary context switches (the
    wake-ups) of all its threads and of its main thread."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    switches = {}
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches"):
                    switches[int(task)] = int(line.split()[1])
    return cpu, sum(switches.values()), switches.get(pid, 0)


def cpu_wait_ms(pid):
    """Milliseconds the process's main thread, which runs the frames, has
    spent ready to run but waiting for a CPU (the kernel's run-queue wait),
    or None where the kernel keeps no such count."""
    try:
        with open("/proc/%d/task/%d/schedstat" % (pid, pid)) as f:
            return int(f.read().split()[1]) / 1e6
    except (OSError, ValueError, IndexError):
        return None


def measure(s, what):
    """MEASURE_S seconds of the session left alone; prints CPU time and
    wake-ups a second; the frames that ran meanwhile, and how long the main
    thread waited for a CPU meanwhile (None: not known)."""
    first = s.last()["frame"]
    cpu0, all0, main0 = usage(s.game.proc.pid)
    wait0 = cpu_wait_ms(s.game.proc.pid)
    t0 = time.monotonic()
    time.sleep(MEASURE_S)
    cpu1, all1, main1 = usage(s.game.proc.pid)
    wait1 = cpu_wait_ms(s.game.proc.pid)
    dt = time.monotonic() - t0
    last = s.last()["frame"]
    print("%s: CPU %.1f ms a second, %.0f wake-ups a second (%.0f of the main thread)" % (
        what, (cpu1 - cpu0) * 1000 / dt, (all1 - all0) / dt, (main1 - main0) / dt))
    waited = wait1 - wait0 if wait0 is not None and wait1 is not None else None
    return s.frames()[first - 1:last], waited


def steady_rate(s, what, interval, low, high, tries=3, device=8):
    """The frame rate of MEASURE_S seconds left alone, which must lie in
    [low, high], no two frames closer than the pacing's gap. A busy machine
    wakes the game late (a gap longer than the pacing's) while its main
    thread waits for a CPU, which the kernel counts: a stretch where some
    frames ran on time is judged with as much of its lateness taken out as
    that wait explains, and one still out of range is measured again, up to
    tries times. A pacing that waits too long itself fails every time: no
    CPU wait explains that."""
    pace = max(device, interval + 1)
    rates = []
    for attempt in range(tries):
        frames, waited = measure(s, what)
        check(all(f["frameInterval"] == interval for f in frames), "%s: frames of another difficulty" % what)
        gaps = [b["tick"] - f["tick"] for f, b in zip(frames, frames[1:])]
        check(min(gaps) >= pace, "%s: frames %d ms apart" % (what, min(gaps)))
        rate = frame_rate(frames)
        if low <= rate <= high:
            return rate
        late = sum(g - pace for g in gaps)
        print("  %.2f frames a second, %d of %d frames late by %d ms in all, the main thread waiting %s for a CPU" % (
            rate, sum(g > pace for g in gaps), len(gaps), late, "?" if waited is None else "%.0f ms" % waited))
        if waited and min(gaps) == pace:
            span = frames[-1]["tick"] - frames[0]["tick"] - min(late, waited)
            busy = (len(frames) - 1) * 1000.0 / span
            rates.append("%.2f (%.2f less the CPU wait)" % (rate, busy))
            if low <= busy <= high:
                print("  %.2f frames a second less the CPU wait" % busy)
                return busy
        else:
            rates.append("%.2f" % rate)
        print("  measured again")
    raise Failure("%s: %s frames a second, not %g to %g" % (what, ", ".join(rates), low, high))


# ---------------------------------------------------------------- scenarios


def scenario_speed(a, x, tmp, env):
    """Easy's frames 26 ms apart, Hard's 8 ms (the device speed) or as many
    as --device-speed MS says and, with --device-speed off, as fast as the
    game's own pacing allows. The recording notes the device speed."""
    s = Session(a, x, tmp, env)
    s.wait_frame("the title", lambda f: f["gameState"] == -1)
    easy = steady_rate(s, "title (Easy pacing)", 25, 38, 39)
    s.to_play(hard=True)
    hard = steady_rate(s, "play on Hard, ball held", 0, 125 * 0.9, 125 * 1.1)
    print("Easy %.2f frames a second, Hard %.2f" % (easy, hard))
    text = s.end_and_replay()
    check("# device speed: frames at least 8 ms apart" in text.splitlines(), "no device speed in the recording:\n" + text)

    slow = Session(a, x, tmp, env, ["--device-speed", "16"], name="slow")
    slow.to_play(hard=True)
    hard16 = steady_rate(slow, "play on Hard at 16 ms", 0, 62.5 * 0.9, 62.5 * 1.1, device=16)
    print("Hard at --device-speed 16: %.2f frames a second" % hard16)
    text = slow.end_and_replay()
    check("# device speed: frames at least 16 ms apart" in text.splitlines(), "the recording does not say 16 ms:\n" + text)

    bare = Session(a, x, tmp, env, ["--device-speed", "off"], name="bare")
    bare.to_play(hard=True)
    time.sleep(1)
    bare.end_and_replay()
    run = [f for f in bare.frames() if f["frameInterval"] == 0]
    gaps = sorted(b["tick"] - f["tick"] for f, b in zip(run, run[1:]))
    check(gaps and gaps[0] >= 1, "two Hard frames started within one tick")
    check(gaps[len(gaps) // 2] < 8, "with the device speed off, Hard's frames are still %d ms apart" % gaps[len(gaps) // 2])


def dimmed(before, after, window):
    """True when after shows before's picture dimmed (the pause), away from
    its text, and at least some of the text is there."""
    wx, wy, ww, wh = window
    s = min(ww // 240, wh // 320)
    ox, oy = wx + (ww - 240 * s) // 2, wy + (wh - 320 * s) // 2
    lit = darker = 0
    for dy in list(range(10, 120, 9)) + list(range(200, 320, 9)):
        for dx in range(3, 240, 9):
            i = ((oy + dy * s) * SCREEN_W + ox + dx * s) * 3
            b, n = before[i:i + 3], after[i:i + 3]
            for c0, c1 in zip(b, n):
                if abs(c1 - c0 * 95 // 255) > 3:
                    return False
            darker += max(b) > 40
    for dy in range(132, 167):
        for dx in range(40, 200):
            i = ((oy + dy * s) * SCREEN_W + ox + dx * s) * 3
            lit += after[i:i + 3] == b"\xff\xff\xff"
    return darker > 20 and lit > 100


def scenario_pause(a, x, tmp, env):
    """P pauses: no frame runs, no input reaches the game, the window shows
    the picture dimmed under PAUSED; a click resumes without tapping. Losing
    the focus pauses and the pause outlasts the focus coming back; with
    --no-autopause frames go on. The session replays frame for frame."""
    s = Session(a, x, tmp, env)
    held = s.to_play()
    still = settled(s.game)
    before = x.screenshot()

    s.key("p", 0.05)
    s.game.wait_for("the pause picture", lambda: dimmed(before, x.screenshot(), s.game.geometry()))
    n = s.count()
    s.game.click(40, 120)  # resumes, and is no tap
    s.game.wait_for("frames again after a click while paused", lambda: s.count() > n)
    s.key("Pause", 0.05)
    s.game.wait_for("the pause picture", lambda: dimmed(before, x.screenshot(), s.game.geometry()))
    n = s.count()
    for dx in (30, 90, 150):  # moves and keys while paused reach nothing
        s.game.move(dx, 280)
        time.sleep(0.05)
    s.key("Up")
    s.key("Right", 0.3)
    time.sleep(0.6)
    check(s.count() == n, "%d frames ran while paused" % (s.count() - n))
    s.key("p", 0.05)
    s.game.wait_for("the picture back", lambda: s.game.shown() == still)
    after = s.last()
    for k in ("tapX", "tapY", "stylusMoveX", "buttonA", "ballState"):
        check(after[k] == held[k], "%s changed while paused: %s, not %s" % (k, after[k], held[k]))

    # Losing the focus pauses; getting it back does not resume.
    gx, gy, gw, gh = s.game.geometry()
    other = x.start("xlogo", ["xlogo", "-geometry", "100x100+0+0"], env)
    try:
        logo = s.game.wait_for("the other window", lambda: x.run("xdotool", "search", "--sync", "--onlyvisible",
                                                                  "--class", "xlogo").stdout.split())[0]
        x.tool("xdotool", "windowfocus", "--sync", logo)
        s.game.wait_for("the pause on losing the focus",
                        lambda: dimmed(before, x.screenshot(), s.game.geometry()))
        x.tool("xdotool", "windowfocus", "--sync", s.game.wid)
        n = s.count()
        time.sleep(0.5)
        check(s.count() == n, "the game resumed when the focus came back")
        s.game.click(40, 120)
        s.game.wait_for("frames again after a click while paused", lambda: s.count() > n)
        text = s.end_and_replay()
        check("focus lost" in text and "focus gained" in text, "the focus messages were not recorded:\n" + text)

        free = Session(a, x, tmp, env, ["--no-autopause"], name="no-autopause")
        free.wait_frame("the title", lambda f: f["gameState"] == -1)
        x.tool("xdotool", "windowfocus", "--sync", logo)
        time.sleep(0.2)
        n = free.count()
        free.game.wait_for("frames going on without the focus under --no-autopause", lambda: free.count() > n + 10)
        free.end_and_replay()
    finally:
        x.end(other)


def moves(text):
    """The stylus moves of a recording, as (x, y)."""
    return [tuple(map(int, line.split()[1:3])) for line in text.splitlines() if line.startswith("move ")]


def scenario_keys(a, x, tmp, env):
    """Left and Right slide the stylus along the paddle's line from where the
    game last saw it, slowly at first and faster while held; Space launches."""
    s = Session(a, x, tmp, env)
    start = s.to_play()["stylusMoveX"]
    s.key("Right", 0.1)
    nudged = s.wait_frame("the paddle nudged", lambda f: f["stylusMoveX"] != start)
    time.sleep(0.1)
    nudged = s.last()
    check(start < nudged["stylusMoveX"] <= start + 25,
          "a 0.1 s press moved the stylus from %d to %d" % (start, nudged["stylusMoveX"]))
    check(nudged["stylusMoveY"] == 257 - 20, "the stylus left the paddle's line: y %d" % nudged["stylusMoveY"])
    s.key("Left", 1.2)  # far enough to reach the left edge
    s.wait_frame("the stylus at the left edge", lambda f: f["stylusMoveX"] == 0)
    s.key("space")
    s.wait_frame("the ball launched", lambda f: f["ballState"] == 1)
    text = s.end_and_replay()
    xs = [m[0] for m in moves(text) if m[1] == 237]
    check(len(xs) > 10, "few keyboard moves were recorded:\n" + text)
    # Right was pressed first, so the first move lies right of the stylus; a
    # loaded machine may run the first frame late, but one step of steering
    # covers at most a tenth of a second (18 px at the speed it has then).
    check(start <= xs[0] <= start + 18, "steering started at %d, not at the stylus (%d)" % (xs[0], start))

    # The right mouse button is button A: held as long as the button, not a tap.
    s = Session(a, x, tmp, env, name="right")
    s.to_play()
    s.x.tool("xdotool", "mousedown", "3")
    held = s.wait_frame("the ball launched by the right button", lambda f: f["ballState"] == 1)
    time.sleep(0.1)
    s.x.tool("xdotool", "mouseup", "3")
    text = s.end_and_replay()
    lines = text.splitlines()
    check("buttona down" in lines and "buttona up" in lines, "the right button was not recorded as button A:\n" + text)
    check(lines.index("buttona down") < lines.index("buttona up"), "button A went up before it went down:\n" + text)
    taps = [line for line in lines if line.startswith("tap ")]
    check(len(taps) == 1, "the right button tapped: %r" % taps)  # START's tap only
    check(held["gameState"] == 50, "the right button left play")

    # Presses shorter than a frame (xdotool's key and click let go at once)
    # are held for one frame, and recorded so.
    s = Session(a, x, tmp, env, name="quick")
    s.to_play()
    s.x.tool("xdotool", "key", "--delay", "0", "space")
    s.wait_frame("the ball launched by a quick Space", lambda f: f["ballState"] == 1)
    n = s.count()
    s.x.tool("xdotool", "click", "3")
    s.wait_frame("button A from a quick right click", lambda f: f["buttonA"] == 1, since=n)
    s.x.tool("xdotool", "key", "--delay", "0", "Up")
    time.sleep(0.2)
    text = s.end_and_replay()
    check(text.count("buttona down\nframes 1\nbuttona up\n") == 2, "the quick presses of button A:\n" + text)
    check("keydown 38\nframes 1\nkeyup 38\n" in text, "the quick Up was not held for a frame:\n" + text)


def scenario_gamepad(a, x, tmp, env):
    """A virtual gamepad, plugged in while the game runs: the stick moves a
    cursor from the stylus, A taps there (START), B launches, Start pauses;
    unplugged and plugged in again, the d-pad steers. The host draws the
    cursor; the display memory never has it. With the keyboard and P in the
    same session, the recording of it all replays frame for frame."""
    pad = os.path.join(tmp, "pad")
    open(pad, "w").close()
    env = dict(env, BRICKPLAY_TEST_PAD=pad)

    def send(*lines):
        with open(pad, "a") as f:
            f.write("".join(line + "\n" for line in lines))

    def press(button):
        """The pad's state is read at SDL's updates: a press must outlast one."""
        send("button %d 1" % button)
        time.sleep(0.1)
        send("button %d 0" % button)

    s = Session(a, x, tmp, env)
    title = s.wait_frame("the title", lambda f: f["gameState"] == -1 and f["frame"] >= 2)  # the first is the boot's
    send("attach")
    s.game.move(*START)
    s.wait_frame("the stylus on START", lambda f: f["stylusMoveX"] == START[0])
    send("axis 0 20000")  # a small push to the right
    time.sleep(0.15)
    send("axis 0 0")
    s.wait_frame("the cursor moved", lambda f: f["stylusMoveX"] > START[0])
    time.sleep(0.2)
    aimed = s.last()
    cx, cy = aimed["stylusMoveX"], aimed["stylusMoveY"] + 20
    check(cx < 154 and cy == START[1], "the stick moved the stylus to (%d, %d)" % (cx, cy))

    def cursor_drawn():
        shot = x.screenshot()
        px, py = s.game.point(cx, cy)
        h = picture(shot, s.game.geometry())[0]
        return shot[(py * SCREEN_W + px) * 3:(py * SCREEN_W + px) * 3 + 3] == b"\xff\xff\xff" and h != title["display"]
    s.game.wait_for("the cursor drawn over the title", cursor_drawn)
    check(s.last()["display"] == title["display"], "the cursor reached the display memory")

    press(0)  # A
    s.wait_frame("the tap on START", lambda f: f["gameState"] == 51)
    s.wait_frame("the ball held", lambda f: f["gameState"] == 50 and f["stageBannerTick"] >= 10)
    send("button 1 1")  # B
    s.wait_frame("the launch", lambda f: f["ballState"] == 1)
    send("button 1 0")
    press(6)  # Start
    time.sleep(0.3)
    n = s.count()
    time.sleep(0.5)
    check(s.count() == n, "%d frames ran while paused" % (s.count() - n))
    press(6)
    s.game.wait_for("the pause ended", lambda: s.count() > n + 5)

    send("detach")
    time.sleep(0.3)
    send("attach")
    time.sleep(0.3)  # a button held while the pad is plugged in only counts from its next press
    n = s.count()
    before = s.last()["stylusMoveX"]
    send("button 14 1")  # d-pad right
    time.sleep(0.3)
    send("button 14 0")
    s.wait_frame("the d-pad steering after plugging in again", lambda f: f["stylusMoveX"] > before, since=n)
    # The keyboard and P in the same session: one recording of all of it.
    n = s.count()
    s.key("Left", 0.2)
    s.wait_frame("the keys steering", lambda f: f["stylusMoveY"] == 237, since=n)
    s.key("p", 0.05)
    time.sleep(0.2)
    n = s.count()
    time.sleep(0.3)
    check(s.count() == n, "frames ran while paused")
    s.key("p", 0.05)
    s.game.wait_for("the pause ended", lambda: s.count() > n + 5)
    text = s.end_and_replay()
    check("tap %d %d" % (cx, cy - 20) in text, "A's tap at the cursor was not recorded:\n" + text)
    check("buttona down" in text, "B was not recorded as button A")


def scenario_window(a, x, tmp, env):
    """A scale too large for the screen is lowered with one line on stderr;
    the window has the art generator's icon and a minimum size of one whole
    scale; the mouse cursor hides over it after a second at rest."""
    game = Game(x, a.game, ["--scale", "3", "--root", os.path.join(tmp, "root")], env)
    check(game.geometry()[2:] == (480, 640), "window is %dx%d, not 480x640" % game.geometry()[2:])
    lines = game.stderr().splitlines()
    check(lines == ["brickplay: --scale 3 does not fit the screen (1024 x 768 usable); using --scale 2"],
          "stderr is not the one line about the scale: %r" % lines)

    values = x.tool("xprop", "-notype", "-id", game.wid, "32c", "_NET_WM_ICON").split("=", 1)[1].split(",")
    values = [int(v) for v in values]
    icons = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "icons")
    sizes = []
    while values:
        w, h = values[0], values[1]
        png = os.path.join(icons, "brickplay-%d.png" % w)
        check(w == h and os.path.exists(png), "the window has a %dx%d icon, which the art generator did not draw" % (w, h))
        rgba = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], capture_output=True, timeout=TIMEOUT).stdout
        want = [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2] for i in range(0, len(rgba), 4)]
        check(values[2:2 + w * h] == want, "the window's %d-pixel icon is not brickplay-%d.png" % (w, w))
        sizes.append(w)
        values = values[2 + w * h:]
    check(sizes == [16, 24, 32, 48, 64, 128], "the window's icons are %r pixels wide" % sizes)

    def cursor():
        return x.tool(a.xcursor).strip()
    game.move(120, 160)
    check(cursor() == "shown", "no cursor while the mouse moves")
    game.wait_for("the cursor hidden after a second at rest", lambda: cursor() == "hidden", timeout=3)
    game.move(130, 170)
    game.wait_for("the cursor back when the mouse moves", lambda: cursor() == "shown", timeout=2)
    name = x.tool("xprop", "-notype", "-id", game.wid, "_NET_WM_NAME", "WM_NAME")
    check(name.splitlines() == ['_NET_WM_NAME = "BrickPlay"', 'WM_NAME = "BrickPlay"'],
          "the window manager shows another title:\n" + name)
    hints = x.tool("xprop", "-id", game.wid, "WM_NORMAL_HINTS")
    check("program specified minimum size: 240 by 320" in hints, "no minimum size of 240 x 320:\n" + hints)
    x.tool("xdotool", "windowsize", game.wid, "200", "150")
    time.sleep(0.3)
    w, h = game.geometry()[2:]
    check(w >= 240 and h >= 320, "the window shrank to %dx%d" % (w, h))

    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "closing gave %d: %s" % (rc, err))


def white_in_rows(shot, window, top, bottom):
    """The pure white screen pixels over display rows top to bottom."""
    wx, wy, ww, wh = window
    s = min(ww // 240, wh // 320)
    ox, oy = wx + (ww - 240 * s) // 2, wy + (wh - 320 * s) // 2
    n = 0
    for y in range(oy + top * s, oy + bottom * s):
        row = shot[(y * SCREEN_W + ox) * 3:(y * SCREEN_W + ox + 240 * s) * 3]
        n += sum(1 for i in range(0, len(row), 3) if row[i:i + 3] == b"\xff\xff\xff")
    return n


def scenario_notices(a, x, tmp, env):
    """What the host writes over the picture, never into display memory or
    the recording: M shows SOUND OFF for a moment; a new player's ball that
    waits four seconds gets the launch hint until it is launched, and the
    game counts towards the three that end the hints. Escape leaves full
    screen and does nothing else."""
    data = os.path.join(tmp, "new-player")
    s = Session(a, x, tmp, dict(env, XDG_DATA_HOME=data), name="notices")
    s.to_play()
    window = s.game.geometry()
    shot = x.screenshot()
    notice0, hint0 = white_in_rows(shot, window, 34, 68), white_in_rows(shot, window, 204, 215)
    s.key("m")
    s.game.wait_for("SOUND OFF over the picture", lambda: white_in_rows(x.screenshot(), window, 34, 68) > notice0 + 200)
    s.game.wait_for("SOUND OFF gone after a moment",
                    lambda: white_in_rows(x.screenshot(), window, 34, 68) <= notice0, timeout=3)
    check(white_in_rows(x.screenshot(), window, 204, 215) <= hint0, "the launch hint came before four seconds")
    s.game.wait_for("the launch hint", lambda: white_in_rows(x.screenshot(), window, 204, 215) > hint0 + 100, timeout=8)
    s.key("space")
    s.wait_frame("the ball launched", lambda f: f["ballState"] == 1)
    s.game.wait_for("the hint gone after the launch", lambda: white_in_rows(x.screenshot(), window, 204, 215) <= hint0)

    x.tool("xdotool", "key", "F11")
    s.game.wait_for("full screen", lambda: s.game.geometry()[2:] == (SCREEN_W, SCREEN_H))
    x.tool("xdotool", "key", "Escape")
    s.game.wait_for("Escape leaving full screen", lambda: s.game.geometry()[2:] == window[2:])
    x.tool("xdotool", "key", "Escape")
    time.sleep(0.3)
    check(s.game.geometry()[2:] == window[2:], "Escape in a window changed it to %dx%d" % s.game.geometry()[2:])

    # A game that ends (YES in the quit dialog) shows its final score over
    # the title for a moment.
    n = s.count()
    s.tap(QUIT)
    s.wait_frame("the quit dialog", lambda f: f["quitDialog"] == 1, since=n)
    s.tap(YES)
    s.wait_frame("the title after YES", lambda f: f["gameState"] == -1, since=n)
    shown_at = time.monotonic()
    # Its words are white on a black band across those rows; the title has
    # no pure white there.
    shown = s.game.wait_for("the final score over the title",
                            lambda: (lambda w: w if w > 300 else None)(white_in_rows(x.screenshot(), window, 34, 68)))
    s.game.wait_for("the final score gone", lambda: white_in_rows(x.screenshot(), window, 34, 68) < shown - 200, timeout=8)
    check(time.monotonic() - shown_at > 2, "the final score went after %.1f s" % (time.monotonic() - shown_at))

    # The live trace's display hashes equal the replay's: nothing of it was
    # in display memory, and the recording holds only the game's input.
    text = s.end_and_replay()
    check("keydown 27" not in text and "keyup 27" not in text, "Escape reached the game:\n" + text)
    with open(os.path.join(data, "brickplay", "launched-games")) as f:
        count = f.read()
    check(count == "1\n", "the launched games file holds %r, not 1" % count)


def scenario_run_ahead(a, x, tmp, env):
    """--run-ahead 1: the window shows the game a frame on. With frames 200 ms
    apart and the input still, a picture taken while no frame ran is the
    replay's frame after the last one the game ran; the recording replays
    frame for frame (the trace's display too, which is the game's own frame)
    and notes run-ahead in a comment only."""
    # A player past the first games: no launch hint over the picture.
    env = dict(env)
    env["XDG_DATA_HOME"] = os.path.join(tmp, "ahead-data")
    os.makedirs(os.path.join(env["XDG_DATA_HOME"], "brickplay"))
    with open(os.path.join(env["XDG_DATA_HOME"], "brickplay", "launched-games"), "w") as f:
        f.write("3\n")
    s = Session(a, x, tmp, env, ["--run-ahead", "1", "--device-speed", "200"], name="ahead")
    s.to_play()
    s.key("space", hold=0.45)
    flying = s.wait_frame("the ball in flight", lambda f: f["ballState"] == 1)
    # The key's release reaches the game two frames on at most; from then on
    # the input holds still, and a frame run ahead is the game's next.
    s.wait_frame("two frames more", lambda f: f["frame"] >= flying["frame"] + 2)
    # The pictures that tell are those taken while no frame ran; a busy
    # machine takes its screenshots slowly and catches fewer of them, so
    # pictures are taken until twelve were (or 36 in all).
    samples = []
    while len(samples) < 36 and sum(b == e for b, e, _ in samples) < 12:
        before = s.count()
        shot = x.screenshot()
        samples.append((before, s.count(), shot))
        time.sleep(0.07)
    # The frame after the last picture is in the recording too.
    s.wait_frame("the frame after the pictures", lambda f: f["frame"] >= samples[-1][1] + 2)
    window = s.game.geometry()
    text = s.end_and_replay()
    check("# run-ahead: the picture led the game by 1 frame" in text.splitlines(),
          "the recording does not note run-ahead:\n" + text)
    frames, _ = replay(a.sim, s.recording, os.path.join(tmp, "ahead-replay"))
    exact = 0
    for before, after, shot in samples:
        h, why = picture(shot, window)
        check(h is not None, "the window holds no picture: %s" % why)
        shown = [f["frame"] for f in frames if f["display"] == h]
        check(shown, "a picture in the window, taken after frame %d, is no frame of the replay (%s)" % (before, h))
        check(any(before + 1 <= n <= after + 1 for n in shown),
              "the window showed frame %s while the game ran frames %d to %d" % (shown, before, after))
        if before == after and before + 1 in shown and before not in shown:
            exact += 1
    between = sum(b == e for b, e, _ in samples)
    print("%d of %d pictures taken between two frames (of %d) showed the frame after the game's" % (
        exact, between, len(samples)))
    check(exact >= 2, "too few pictures showed the frame after the game's")


SCENARIOS = {
    "speed": scenario_speed,
    "pause": scenario_pause,
    "keys": scenario_keys,
    "gamepad": scenario_gamepad,
    "window": scenario_window,
    "notices": scenario_notices,
    "run_ahead": scenario_run_ahead,
}


def main():
    return run_scenario("brickplay-xhost-", SCENARIOS, ("game", "traced", "sim", "xclose", "xprobe", "xcursor"),
                        STARTED, SCREEN_W, SCREEN_H, window_manager=True)


if __name__ == "__main__":
    sys.exit(main())
