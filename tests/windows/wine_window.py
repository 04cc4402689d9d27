#!/usr/bin/python3
"""brickplay.exe under Wine on an X server of its own (Xvfb): the window
opens and shows the game's frames, xdotool's input plays a stage and its
recording replays frame for frame in the native simulator, EXIT writes the
progress file, and a second start raises the first copy and exits 0.

The pictures are read back as the desktop's X tests read theirs
(tests/desktop/x_tests.py): each screenshot turned back into the display's
RGB565 picture and hashed as the simulator hashes display memory.

Wine runs in the build's prefix, booted by the fixture test wine_prefix
(wine.py); its messages go to a log in the test's folder, shown when the
test fails. The tests share that prefix and its server, so they run one at
a time, and each ends the prefix's server when it is done.

usage: wine_window.py --game BRICKPLAY_EXE --prefix PREFIX --version VERSION --sim BRICKPLAY_SIM
       --xclose XCLOSE --xprobe XPROBE SCENARIO
"""
import functools
import glob
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import command_lines  # noqa: E402
import wine  # noqa: E402
from x_tests import STARTED, Game, letterbox_black, picture_hash, replay, settled, start_launch_drag, title_hash  # noqa: E402
from xserver import TIMEOUT, Failure, check, run_scenario, tail  # noqa: E402

SCREEN_W, SCREEN_H = 1024, 768
ARGS = None  # the parsed options, for the helpers below


def wine_env(env, log_name, x, audio=False):
    e = dict(env)
    w = wine.wine_env(ARGS.prefix)
    for key in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES"):
        e[key] = w[key]
    if audio:  # Wine's ALSA driver, the others still off
        e["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winepulse.drv,wineoss.drv="
    e["DISPLAY"] = x.display
    e["XAUTHORITY"] = x.auth
    return e


def start(x, tmp, env, args, name="game", audio=False):
    """brickplay.exe under Wine; its window proved to be there."""
    wine.require_prefix(ARGS.prefix)
    return Game(x, wine.wine_program(), [ARGS.game] + args, wine_env(env, name, x, audio), name)


def windows_path(path):
    return wine.windows_path(path)


def progress(root):
    path = os.path.join(root, "dazED.dat")
    check(os.path.exists(path), "no progress file at " + path)
    with open(path, "rb") as f:
        return f.read()


ICONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "icons")


def check_icon(x, wid):
    """The window's icon, as Wine hands it to X, is the art generator's icon
    pixel for pixel at each size (fully transparent pixels by alpha alone)."""
    from PIL import Image
    out = x.tool("xprop", "-id", wid, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
    check("=" in out, "the window has no icon: %r" % out.strip())
    values = [int(v) for v in out.split("=", 1)[1].replace("\n", "").split(",")]
    sizes = []
    i = 0
    while i + 2 <= len(values):
        w, h = values[i], values[i + 1]
        got = values[i + 2:i + 2 + w * h]
        sizes.append(w)
        with Image.open(os.path.join(ICONS, "brickplay-%d.png" % w)) as im:
            want = [a << 24 | r << 16 | g << 8 | b for r, g, b, a in im.convert("RGBA").getdata()]
        wrong = sum(1 for p, q in zip(got, want) if p != q and (p >> 24 or q >> 24))
        check(h == w and len(got) == len(want) and wrong == 0, "the %dx%d icon differs in %d pixels" % (w, h, wrong))
        i += 2 + w * h
    check(32 in sizes, "the window's icons are %s, without 32 x 32" % sizes)


def scenario_exit(a, x, tmp, env):
    """The window opens on the title with the game's icon; the keyboard works
    the menus (Tab to OPTION, Enter, Up to BACK, Enter: the title again with
    its focus on START); and EXIT ends the game with 0 after writing 51 0
    into the progress file."""
    title = title_hash(a.sim, tmp)
    root = os.path.join(tmp, "root")
    os.makedirs(root)
    game = start(x, tmp, env, ["--root", windows_path(root)])
    game.wait_for("the title in the window", lambda: game.shown() == title)
    check_icon(x, game.wid)
    game.move(120, 160)  # the keys go where the pointer is
    x.tool("xdotool", "key", "Tab")
    focused = settled(game, seen={title})
    x.tool("xdotool", "key", "Tab", "Return")
    settled(game, seen={title, focused})  # the option screen
    x.tool("xdotool", "key", "Up", "Return")
    game.wait_for("the title again, its focus on START", lambda: game.shown() == focused)
    game.click(100, 268)  # EXIT: client (100, 248)
    rc, _, err = game.wait_exit()
    check(rc == 0, "EXIT gave %d: %s" % (rc, tail(game.stderr_path)))
    data = progress(root)
    check(data == "51 0".encode("utf-16-le"), "progress file holds %r" % data)
    ours = [line for line in err.splitlines() if line.startswith("brickplay")]
    check(ours == ["brickplay: no sound: no audio device"], "without an audio driver the game said %r" % ours)


def launched_games_files():
    """The launched-games count in the prefix's %APPDATA%\\BrickPlay."""
    return glob.glob(os.path.join(ARGS.prefix, "drive_c", "users", "*", "AppData", "Roaming", "BrickPlay",
                                  "launched-games"))


def scenario_play(a, x, tmp, env):
    """START, the stage's setup, a launch with Space and a drag through the
    real window; closing it ends the game with 0. The recording replays in
    the native simulator, and every picture seen is a frame of that replay."""
    root = os.path.join(tmp, "root")
    os.makedirs(root)
    recording = os.path.join(tmp, "session.sim")
    for old in launched_games_files():
        os.remove(old)
    game = start(x, tmp, env, ["--root", windows_path(root), "--record", windows_path(recording)])
    title = settled(game)
    play, flying, dragged = start_launch_drag(x, game, title)

    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "closing the window gave %d: %s" % (rc, tail(game.stderr_path)))

    # The launched-games count, as the desktop keeps it: in the host's own
    # folder, whatever --root says.
    counts = launched_games_files()
    check(len(counts) == 1, "the launched-games count was not kept in %%APPDATA%%\\BrickPlay: %r" % counts)
    with open(counts[0], "rb") as f:
        count = f.read()
    check(count == b"1\n", "the launched-games file holds %r, not 1" % count)
    check("launched-games" not in os.listdir(root), "the count was kept in --root's folder")

    frames, text = replay(a.sim, recording, tmp)
    check("tap 120 214" in text, "the click on START was not recorded as tap 120 214:\n" + text)
    check("buttona down" in text and "buttona up" in text, "Space was not recorded as button A")
    check(text.rstrip().endswith("close\n# end of session"), "the recording does not end with close and its end mark")
    shown = [f["display"] for f in frames]
    for what, h in (("title", title), ("stage", play), ("flight", flying), ("drag", dragged)):
        check(h in shown, "the %s picture the window showed is no frame of the replay" % what)
    check(shown.index(title) < shown.index(play) < shown.index(flying) <= shown.index(dragged),
          "the pictures came in another order than the replay's frames")
    last = frames[-1]
    check(last["gameState"] == 50, "the replay does not end in play (gameState %s)" % last["gameState"])


def scenario_instance(a, x, tmp, env):
    """A second start raises the running copy's window over another and exits 0.
    Stacking is the window manager's on X, as it is the shell's on Windows."""
    x.window_manager()
    title = title_hash(a.sim, tmp)
    # The cover takes the focus, which would pause (and dim) the game.
    root = ["--no-autopause", "--root", windows_path(os.path.join(tmp, "root"))]
    os.makedirs(os.path.join(tmp, "root"))
    game = start(x, tmp, env, root, "first copy")
    game.wait_for("the title", lambda: game.shown() == title)
    gx, gy, gw, gh = game.geometry()
    cover = x.start("xlogo", ["xlogo", "-geometry", "%dx%d+%d+%d" % (gw, gh, gx, gy)], env)
    try:
        game.wait_for("the window to be covered", lambda: game.shown() != title)
        second = wine_env(env, "second", x)
        log = os.path.join(tmp, "second.stderr")
        with open(log, "w") as err:
            r = subprocess.run([wine.wine_program(), a.game] + root, env=second, stdout=subprocess.PIPE, stderr=err,
                               timeout=TIMEOUT)
        check(r.returncode == 0, "second start gave %d: %s" % (r.returncode, tail(log)))
        game.wait_for("the first copy's window raised", lambda: game.shown() == title)
        check(game.proc.poll() is None, "the first copy ended")
    finally:
        x.end(cover)
    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "closing gave %d: %s" % (rc, tail(game.stderr_path)))


def scenario_fullscreen(a, x, tmp, env):
    """The title at the largest whole scale that fits the screen (2 on
    768 rows), F11 to borderless full screen letterboxed on black, and
    Alt+Enter back to the window."""
    x.window_manager()
    title = title_hash(a.sim, tmp)
    root = os.path.join(tmp, "root")
    os.makedirs(root)
    game = start(x, tmp, env, ["--root", windows_path(root)])
    check(game.geometry()[2:] == (480, 640), "window is %dx%d, not 480x640" % game.geometry()[2:])
    game.wait_for("the title in the window", lambda: game.shown() == title)
    windowed = game.geometry()
    game.move(120, 160)  # the keys go where the pointer is
    x.tool("xdotool", "key", "F11")
    game.wait_for("full screen", lambda: game.geometry() == (0, 0, SCREEN_W, SCREEN_H))
    game.wait_for("the title in full screen",
                  lambda: game.shown() == title and letterbox_black(x.screenshot(), game.geometry()))
    x.tool("xdotool", "key", "alt+Return")
    game.wait_for("the window again", lambda: game.geometry()[2:] == windowed[2:])
    game.wait_for("the title in the window again", lambda: game.shown() == title)
    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "closing gave %d: %s" % (rc, tail(game.stderr_path)))


def scenario_pause(a, x, tmp, env):
    """Another window taking the focus pauses the game (WM_ACTIVATEAPP): the
    picture dims and stays; back in the window, P resumes it."""
    x.window_manager()
    title = title_hash(a.sim, tmp)
    root = os.path.join(tmp, "root")
    os.makedirs(root)
    game = start(x, tmp, env, ["--root", windows_path(root)])
    game.wait_for("the title in the window", lambda: game.shown() == title)
    other = x.start("xlogo", ["xlogo", "-geometry", "100x100+0+0"], env)
    r = x.run("xdotool", "search", "--sync", "--onlyvisible", "--class", "xlogo")
    check(r.returncode == 0 and r.stdout.split(), "no xlogo window: %s" % r.stderr.strip())
    x.tool("xdotool", "windowactivate", "--sync", r.stdout.split()[0])
    paused = game.wait_for("the dimmed picture", lambda: (lambda h: h if h not in (None, title) else None)(game.shown()))
    time.sleep(0.5)
    check(game.shown() == paused, "the paused picture changed")
    x.tool("xdotool", "windowactivate", "--sync", game.wid)
    game.move(120, 160)
    x.tool("xdotool", "key", "p")
    game.wait_for("the title again", lambda: game.shown() == title)
    x.end(other)
    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "closing gave %d: %s" % (rc, tail(game.stderr_path)))


def scenario_sound(a, x, tmp, env):
    """With an audio device (ALSA's null device behind Wine's ALSA driver) the
    game opens it without a word, plays a stage's start with its sounds
    rendered on the device's thread, and still ends with 0; YES in the quit
    dialog shows the final score over the title for a moment; the replay
    window opens the device as silently."""
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write("pcm.!default { type null }\nctl.!default { type null }\n")
    root = os.path.join(tmp, "root")
    os.makedirs(root)
    env = dict(env)
    env["HOME"] = home
    game = start(x, tmp, env, ["--root", windows_path(root)], audio=True)
    title = settled(game)
    game.click(120, 234)  # START
    black = picture_hash([0] * (240 * 320))
    settled(game, seen={title, black})  # the stage, after its fanfare began
    game.click(26, 275)  # the quit icon: the dialog and its countdown's ticks
    time.sleep(0.5)
    game.click(75, 180)  # YES
    answered = time.monotonic()
    game.wait_for("the title after the final score", lambda: game.shown() == title, timeout=8)
    check(time.monotonic() - answered > 2, "the title came back bare %.1f s after YES: no final score over it"
          % (time.monotonic() - answered))
    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "closing gave %d: %s" % (rc, tail(game.stderr_path)))
    ours = [line for line in err.splitlines() if line.startswith("brickplay")]
    check(ours == [], "with an audio device the game said %r" % ours)
    # The replay window opens the same device for the frames' sounds.
    from x_replay import recording, shown
    path, frames = recording(a, tmp)
    viewer = ReplayWindow(x, a.game, ["--replay", windows_path(path), "--scale", "1"], env, audio=True)
    viewer.wait_for("the replay's first frame", lambda: shown(viewer) == frames[0]["display"])
    time.sleep(1.0)  # the stage's fanfare
    x.tool("xdotool", "key", "--window", viewer.wid, "Escape")
    rc, _, err = viewer.wait_exit()
    check(rc == 0, "Escape in the replay gave %d: %s" % (rc, tail(viewer.stderr_path)))
    ours = [line for line in err.splitlines() if line.startswith("brickplay")]
    check(ours == [], "with an audio device the replay said %r" % ours)


def scenario_options(a, x, tmp, env):
    """The command lines of tests/command_lines.py give what they give on the
    desktop, and --help prints the desktop's help byte for byte."""
    # A Windows program's start under Wine is hundreds of calls to Wine's
    # server, each waiting its turn for a CPU: on a busy machine one takes
    # seconds, and the 36 runs here took minutes.
    limit = 60
    e = wine_env(env, "options", x)
    # The prefix's server, and the services that the first program starts,
    # keep that program's stderr as long as they run and write there when
    # they like, into a later run's file too. So they are started first, on a
    # log of their own, and the server stays up through the table (a minute
    # at most after it, should the test be killed). A Windows program run
    # proves them started.
    wine.require_prefix(ARGS.prefix)
    log = os.path.join(tmp, "wine.log")
    with open(log, "w") as err:
        server = shutil.which("wineserver") or "/usr/lib/wine/wineserver64"
        started = subprocess.run([server, "-p60"], env=e, stdout=subprocess.DEVNULL, stderr=err, timeout=limit)
        check(started.returncode == 0, "wineserver -p60 failed with %d: %s" % (started.returncode, tail(log)))
        try:
            ready = subprocess.run([wine.wine_program(), "cmd", "/c", "echo", "ready"], env=e, stdout=subprocess.PIPE,
                                   stderr=err, timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure("Wine did not run cmd within %d s; its log ends:\n%s" % (limit, tail(log)))
    check(ready.returncode == 0 and b"ready" in ready.stdout,
          "Wine did not run cmd (exit %d); its log ends:\n%s" % (ready.returncode, tail(log)))
    runs = [0]

    def run(args, game=a.game):
        runs[0] += 1
        path = os.path.join(tmp, "options-%d.stderr" % runs[0])
        with open(path, "w") as err:
            try:
                r = subprocess.run([wine.wine_program(), game] + list(args), env=e, stdout=subprocess.PIPE,
                                   stderr=err, timeout=limit)
            except subprocess.TimeoutExpired:
                raise Failure("brickplay.exe %s did not end within %d s under Wine: %s" % (
                    " ".join(args), limit, tail(path)))
        with open(path, encoding="utf-8", errors="replace") as f:
            ours = [line for line in f.read().splitlines() if line.startswith("brickplay")]
        return r.returncode, r.stdout.decode("utf-8", "replace"), ours
    faults = command_lines.check_table(run, a.version)
    check(not faults, "brickplay.exe differs from the table:\n" + "\n".join(faults))
    native = os.path.join(os.path.dirname(a.sim), "brickplay")
    check(os.path.exists(native), "no native brickplay beside " + a.sim)
    want = subprocess.run([native, "--help"], stdout=subprocess.PIPE, timeout=TIMEOUT).stdout.decode()
    rc, out, _ = run(["--help"])
    check(rc == 0 and out == want, "--help differs from the desktop's:\n%s\n---\n%s" % (out, want))
    check("%APPDATA%\\BrickPlay" in out, "--help does not say where Windows keeps the progress")
    # A brickplay.exe copied out without its replay window: --replay says
    # where the window belongs and what else plays the recording.
    alone = os.path.join(tmp, "alone")
    os.makedirs(alone)
    shutil.copy(a.game, alone)
    recording = os.path.join(tmp, "r.sim")
    with open(recording, "w") as f:
        f.write("frames 3\n")
    rc, _, said = run(["--replay", windows_path(recording)], game=os.path.join(alone, os.path.basename(a.game)))
    check(rc == 1 and len(said) == 1 and "brickplay-replay.exe" in said[0] and "brickplay-sim.exe" in said[0],
          "--replay without brickplay-replay.exe: exit %d, %r" % (rc, said))


def scenario_resume(a, x, tmp, env):
    """A window closed during a game: the next start resumes it paused, once,
    and its recording holds the whole game, the first session's frames and
    pictures with it; --no-resume starts at the title and leaves it."""
    root = os.path.join(tmp, "root")
    os.makedirs(root)
    saved = os.path.join(root, "saved-game")
    records = [os.path.join(tmp, "session-%d.sim" % n) for n in (1, 2)]
    first = start(x, tmp, env, ["--root", windows_path(root), "--record", windows_path(records[0])], "first game")
    title = settled(first)
    play, flying, dragged = start_launch_drag(x, first, title)
    first.close(a.xclose)
    rc, _, _ = first.wait_exit()
    check(rc == 0, "closing during the game gave %d: %s" % (rc, tail(first.stderr_path)))
    check(os.path.isfile(saved), "no saved game beside the progress file after a close during the game")
    with open(saved, "rb") as f:
        kept = f.read()

    fresh = start(x, tmp, env, ["--root", windows_path(root), "--no-resume"], "game with --no-resume")
    fresh.wait_for("the title with --no-resume", lambda: fresh.shown() == title)
    fresh.close(a.xclose)
    fresh.wait_exit()
    with open(saved, "rb") as f:
        check(f.read() == kept, "--no-resume changed the saved game")

    second = start(x, tmp, env, ["--root", windows_path(root), "--record", windows_path(records[1])], "resumed game")
    paused = settled(second)
    check(paused != title, "the resumed game shows the title")
    check(not os.path.exists(saved), "the saved game is still there once resumed")
    second.click(10, 10)  # plays on without a tap
    after = second.wait_for("the game to go on", lambda: (lambda h: h if h not in (None, paused) else None)(second.shown()))
    second.close(a.xclose)
    rc, _, _ = second.wait_exit()
    check(rc == 0, "the resumed game gave %d: %s" % (rc, tail(second.stderr_path)))

    frames, text = replay(a.sim, records[1], tmp)
    with open(records[0]) as f:
        before = f.read()
    check(text.startswith(before[:before.index("tap 120 214")]), "the resumed recording does not begin with the first session")
    shown = [f["display"] for f in frames]
    for what, h in (("title", title), ("stage", play), ("flight", flying), ("drag", dragged), ("resumed", after)):
        check(h in shown, "the %s picture the window showed is no frame of the resumed recording's replay" % what)
    check(shown.index(dragged) < len(shown) - 1, "the replay ends before the resume")


class ReplayWindow(Game):
    """The replay window under Wine. brickplay.exe --replay shows it from
    brickplay-replay.exe, a process of its own, so it is found by its title
    (the game's window is titled "BrickPlay"), not by the pid."""

    def __init__(self, x, program, args, env, name="replay", audio=False):
        self.x = x
        self.name = name
        self.stderr_path = os.path.join(x.folder, "%s-%d.stderr" % (name, len(STARTED)))
        with open(self.stderr_path, "w") as err:
            self.proc = subprocess.Popen([wine.wine_program(), program] + args, env=wine_env(env, name, x, audio),
                                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=err, text=True)
        STARTED.append(self)

        def window():
            r = x.run("xdotool", "search", "--onlyvisible", "--name", "^BrickPlay replay$")
            check(r.returncode in (0, 1), "xdotool search failed with %d: %s" % (r.returncode, r.stderr.strip()))
            return r.stdout.split()
        self.wid = self.wait_for("the replay window", window)[0]


def scenario_replay(a, x, tmp, env):
    """brickplay.exe --replay plays a recording in the replay window of the
    zip's brickplay-replay.exe, through the desktop's engine and keys: its
    pictures are the simulator's frames, Home, Right, the step and N land
    where they do on the desktop, F11 goes full screen and back, 8 and
    Space play it to its last frame,
    which waits for a click. Then the window's --trace gives the simulator's
    lines of every frame stepped, sought and jumped to. Its help and errors
    are the desktop's, and it leaves no folder behind."""
    from x_replay import check_trace, frame_after, key_lands, next_stage, recording, shown
    wine.require_prefix(ARGS.prefix)
    beside = os.path.join(os.path.dirname(a.game), "brickplay-replay.exe")
    native = os.path.join(os.path.dirname(a.sim), "brickplay-replay")
    for args in (["--help"], ["--frame", "0", "r.sim"]):
        want = subprocess.run([native] + args, capture_output=True, text=True, timeout=TIMEOUT)
        got = subprocess.run([wine.wine_program(), beside] + args, env=wine_env(env, "replay-options", x),
                             capture_output=True, text=True, timeout=TIMEOUT)
        ours = "\n".join(line for line in got.stderr.splitlines() if line.startswith("brickplay"))
        check((got.returncode, got.stdout, ours) == (want.returncode, want.stdout, want.stderr.strip()),
              "brickplay-replay.exe %s differs from the desktop's: %d %r %r" % (" ".join(args), got.returncode,
                                                                                 got.stdout, ours))
    temp = glob.glob(os.path.join(ARGS.prefix, "drive_c", "users", "*", "Temp"))  # Wine's %TEMP%
    check(temp, "no temporary folder in the prefix")
    path, frames = recording(a, tmp)
    # A name beyond the code page goes through brickplay.exe's command line to the window's.
    wide = os.path.join(tmp, "r\u00e4play \u03b2.sim")
    shutil.copy(path, wide)
    game = ReplayWindow(x, a.game, ["--replay", windows_path(wide), "--scale", "1", "--mute"], env)
    game.wait_for("the first frame", lambda: shown(game) == frames[0]["display"])

    lands = functools.partial(key_lands, x, game, frames)

    x.tool("xdotool", "key", "--window", game.wid, "p")
    f = lands("Home while paused", 1, "Home")
    f = lands("5 s on", frame_after(frames, f, 5000), "Right")
    f = lands("a step", f + 1, "period")
    f = lands("the next stage", next_stage(frames, f), "n")
    # F11: borderless full screen and back, the frame placed whole in both.
    windowed = game.geometry()
    x.tool("xdotool", "key", "--window", game.wid, "F11")
    game.wait_for("the replay full screen", lambda: game.geometry()[2:] == (SCREEN_W, SCREEN_H)
                  and shown(game) == frames[f - 1]["display"])
    x.tool("xdotool", "key", "--window", game.wid, "F11")
    game.wait_for("the replay windowed again", lambda: game.geometry()[2:] == windowed[2:]
                  and shown(game) == frames[f - 1]["display"])
    x.tool("xdotool", "key", "--window", game.wid, "8")
    x.tool("xdotool", "key", "--window", game.wid, "space")
    game.wait_for("the last frame", lambda: shown(game) == frames[-1]["display"], timeout=60)
    wx, wy, ww, wh = game.geometry()
    x.tool("xdotool", "mousemove", str(wx + ww // 2), str(wy + wh // 2))
    x.tool("xdotool", "click", "1")
    rc, _, err = game.wait_exit()
    check(rc == 0, "the replay gave %d: %s" % (rc, tail(game.stderr_path)))
    ours = [line for line in err.splitlines() if line.startswith("brickplay")]
    check(ours == ["brickplay-replay: no sound: no audio device; the replay is silent"],
          "the replay said %r" % ours)

    os.makedirs(os.path.join(tmp, "trace"))
    check_trace(a.sim, x, os.path.join(tmp, "trace"), lambda args: ReplayWindow(x, beside, args, env, "traced"),
                windows_path)
    left = glob.glob(os.path.join(temp[0], "brickplay-replay-*"))
    check(not left, "the replays left their folders behind: %s" % left)


SCENARIOS = {
    "resume": scenario_resume,
    "pause": scenario_pause,
    "options": scenario_options,
    "sound": scenario_sound,
    "fullscreen": scenario_fullscreen,
    "exit": scenario_exit,
    "play": scenario_play,
    "instance": scenario_instance,
    "replay": scenario_replay,
}


class Args:
    pass


def main():
    global ARGS
    # The prefix is no program, so it is taken out before the shared runner
    # checks the programs it was given.
    argv = sys.argv[1:]
    prefix = None
    if "--prefix" in argv:
        i = argv.index("--prefix")
        prefix = argv[i + 1] if i + 1 < len(argv) else None
        del argv[i:i + 2]
    version = None
    if "--version" in argv:
        i = argv.index("--version")
        version = argv[i + 1] if i + 1 < len(argv) else None
        del argv[i:i + 2]
    if argv != ["--list"] and not (prefix and version):
        print("FAIL: --prefix PREFIX and --version VERSION are needed")
        return 1
    sys.argv[1:] = argv
    ARGS = Args()
    ARGS.prefix = prefix

    def wrapped(fn):
        def run(a, x, tmp, env):
            ARGS.game = a.game
            a.version = version
            try:
                fn(a, x, tmp, env)
            finally:
                for g in STARTED:
                    g.kill()
                wine.end_server(ARGS.prefix)
        return run
    scenarios = {name: wrapped(fn) for name, fn in SCENARIOS.items()}
    return run_scenario("brickplay-wine-", scenarios, ("game", "sim", "xclose", "xprobe"), STARTED, SCREEN_W, SCREEN_H)


if __name__ == "__main__":
    sys.exit(main())
