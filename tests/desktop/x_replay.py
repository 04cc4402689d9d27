#!/usr/bin/python3
"""brickplay --replay under a real X server: the viewer's pictures at the
frames that pause, step, seek and the stage jump land on are the simulator's
display at exactly those frames, a faster speed runs the frames sooner, the
last frame waits with END for a click, a gamepad's Start and shoulder
buttons pause and change the speed, the player's own progress file is
not touched, and the sound libraries' own messages stay off the terminal.

usage: x_replay.py --game BRICKPLAY --viewer BRICKPLAY_REPLAY --padviewer BRICKPLAY_REPLAY_PAD
                   --sim BRICKPLAY_SIM --xprobe XPROBE SCENARIO
(BRICKPLAY_REPLAY_PAD: the viewer with the tests' virtual gamepad, tests/desktop/virtual_pad.cpp)
"""
import array
import functools
import hashlib
import json
import os
import subprocess
import sys
import time

from x_tests import SCREEN_H, SCREEN_W, STARTED, Game, picture, sim_trace, write_start_progress
from xserver import TIMEOUT, check, run_scenario

BAR = 12  # the viewer's bar under the picture, in display pixels
END_PROMISE = "# a recording ends with the line '# end of session'; without it, it was cut short\n"
START_BYTES = "# progress file at start: 35 00 37 00 20 00 30 00\n"  # stage 7 stored


def shown(game):
    """The hash of the picture above the viewer's bar, or None."""
    wx, wy, ww, wh = game.geometry()
    s = min(ww // 240, wh // (320 + BAR))
    if s < 1:
        return None
    ox, oy = (ww - 240 * s) // 2, (wh - (320 + BAR) * s) // 2
    return picture(game.x.screenshot(), (wx + ox, wy + oy, 240 * s, 320 * s))[0]


def bar_shown(game):
    """A digest of the viewer's bar as the screen shows it."""
    wx, wy, ww, wh = game.geometry()
    s = min(ww // 240, wh // (320 + BAR))
    ox, oy = wx + (ww - 240 * s) // 2, wy + (wh - (320 + BAR) * s) // 2 + 320 * s
    shot = game.x.screenshot()
    rows = [shot[((oy + y) * SCREEN_W + ox) * 3:((oy + y) * SCREEN_W + ox + 240 * s) * 3] for y in range(BAR * s)]
    return hashlib.sha1(b"".join(rows)).hexdigest()


def frame_after(frames, f, delta):
    """The frame a seek by delta ms lands on, at the game's own pace
    (a frame starts max(frameInterval + 1, 8) ms after the one before),
    never further than asked: on, the last frame starting by then; back,
    the first."""
    times = [0, 0]
    for t in frames:
        times.append(times[-1] + max(t["frameInterval"] + 1, 8))
    want = max(0, times[f] + delta)
    g = f
    if delta >= 0:
        while g < len(frames) and times[g + 1] <= want:
            g += 1
    else:
        while g > 1 and times[g - 1] >= want:
            g -= 1
    return g


def next_stage(frames, f):
    """The frame N lands on: the next that runs the play after a stage's
    setup (the trace's states are after each frame), f with none ahead."""
    setup = lambda s: 51 <= s <= 60
    for g in range(max(f + 1, 3), len(frames) + 1):
        if frames[g - 2]["gameState"] == 50 and setup(frames[g - 3]["gameState"]):
            return g
    return f


def key_lands(x, game, frames, what, f, key):
    """Sends key (if any) to the replay window and waits for frame f's
    picture in it; f."""
    if key:
        x.tool("xdotool", "key", "--window", game.wid, key)
    want = frames[f - 1]["display"]
    game.wait_for("%s: frame %d" % (what, f), lambda: shown(game) == want)
    return f


def recording(a, tmp):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "play_stage1_clear.sim")) as f:
        text = START_BYTES + f.read()
    path = os.path.join(tmp, "stage1.sim")
    with open(path, "w") as f:
        f.write(text)
    root = os.path.join(tmp, "sim-root")
    os.makedirs(root)
    write_start_progress(text, root)
    return path, sim_trace(a.sim, text, root)


def player_file(env):
    folder = os.path.join(env["XDG_DATA_HOME"], "brickplay")
    os.makedirs(folder, exist_ok=True)  # it holds the launch-hint count already
    path = os.path.join(folder, "dazED.dat")
    with open(path, "wb") as f:
        f.write("53 9".encode("utf-16-le"))
    os.utime(path, (1000000000, 1000000000))
    return path


def check_untouched(path):
    with open(path, "rb") as f:
        check(f.read() == "53 9".encode("utf-16-le"), "the player's progress file changed")
    check(os.stat(path).st_mtime == 1000000000, "the player's progress file was written")
    # The harness's launch-hint count (xserver.game_env) is the only other file.
    folder = os.path.dirname(path)
    check(sorted(os.listdir(folder)) == ["dazED.dat", "launched-games"], "files beside the player's progress file")
    with open(os.path.join(folder, "launched-games")) as f:
        check(f.read() == "3\n", "the replay wrote the player's launch-hint count")


def scenario_controls(a, x, tmp, env):
    path, frames = recording(a, tmp)
    mine = player_file(env)
    env["TMPDIR"] = os.path.join(tmp, "tmp")
    os.makedirs(env["TMPDIR"])
    game = Game(x, a.game, ["--replay", path, "--scale", "1", "--mute"], env, "viewer")

    lands = functools.partial(key_lands, x, game, frames)

    x.tool("xdotool", "key", "--window", game.wid, "space")
    f = lands("Home while paused", 1, "Home")
    f = lands("5 s on", frame_after(frames, f, 5000), "Right")
    check(frames[f - 1]["gameState"] == 50, "5 s on is not in play (frame %d)" % f)
    f = lands("a step", f + 1, "period")
    f = lands("another step", f + 1, "period")
    f = lands("5 s on again", frame_after(frames, f, 5000), "Right")
    f = lands("5 s back", frame_after(frames, f, -5000), "Left")
    # On and back again is the frame left (535 went to 727 and back to 534).
    left = f
    f = lands("5 s on from there", frame_after(frames, f, 5000), "Right")
    f = lands("and back", left, "Left")
    f = lands("the next stage", next_stage(frames, f), "n")
    f = lands("back to the start", 1, "Home")
    f = lands("the first stage from frame 1", next_stage(frames, 1), "n")
    check(f > 30, "N from frame 1 went to frame %d" % f)
    f = lands("back to the start", 1, "Home")
    f = lands("5 s on from the start", frame_after(frames, f, 5000), "Right")

    # Speed: at 8 the play's frames (26 ms apart) come at about 300 a second.
    play = {frames[g - 1]["display"]: g for g in range(1, len(frames) + 1) if frames[g - 1]["gameState"] == 50}
    x.tool("xdotool", "key", "--window", game.wid, "8")
    began = time.monotonic()
    x.tool("xdotool", "key", "--window", game.wid, "space")
    time.sleep(1.0)
    x.tool("xdotool", "key", "--window", game.wid, "space")
    elapsed = time.monotonic() - began
    h = game.wait_for("a play frame after running at speed 8", lambda: shown(game) in play and shown(game))
    ran = play[h] - f
    check(ran > 1.5 * elapsed * 1000 / 26, "at speed 8, %d frames ran in %.2f s" % (ran, elapsed))

    x.tool("xdotool", "key", "--window", game.wid, "Escape")
    rc, _, err = game.wait_exit()
    check(rc == 0, "Escape gave %d: %s" % (rc, err))
    check_untouched(mine)
    check(os.listdir(env["TMPDIR"]) == [], "the replay left %s behind" % os.listdir(env["TMPDIR"]))


def scenario_end(a, x, tmp, env):
    """The last frame stays with END until a click; bad recordings are one line."""
    path, frames = recording(a, tmp)
    mine = player_file(env)
    game = Game(x, a.viewer, ["--scale", "2", "--mute", "--frame", str(len(frames) - 20), path], env, "viewer")
    x.tool("xdotool", "key", "--window", game.wid, "space")
    game.wait_for("the last frame", lambda: shown(game) == frames[-1]["display"])
    time.sleep(0.3)
    check(game.proc.poll() is None, "the viewer did not wait at the end")
    wx, wy, ww, wh = game.geometry()
    x.tool("xdotool", "mousemove", str(wx + ww // 2), str(wy + wh // 2))
    x.tool("xdotool", "click", "1")
    rc, _, err = game.wait_exit()
    check(rc == 0, "a click at the end gave %d: %s" % (rc, err))
    check_untouched(mine)

    # A recording whose recorder stopped in its last line, without the end
    # mark its header promises: it plays what it holds and says so once.
    with open(path) as f:
        text = f.read()
    cut = os.path.join(tmp, "stopped.sim")
    with open(cut, "w") as f:
        f.write(END_PROMISE + text + "tap 1")
    # The window says so too, not only stderr: its title the same line, its
    # bar (CUT SHORT) unlike the whole recording's at the same frame.
    whole = Game(x, a.viewer, ["--scale", "1", "--mute", "--frame", str(len(frames)), path], env, "viewer")
    whole.wait_for("the last frame of the whole recording", lambda: shown(whole) == frames[-1]["display"])
    whole_bar = whole.wait_for("the whole recording's bar", lambda: bar_shown(whole))
    x.tool("xdotool", "key", "--window", whole.wid, "Escape")
    whole.wait_exit()
    game = Game(x, a.viewer, ["--scale", "1", "--mute", "--frame", str(len(frames)), cut], env, "viewer")
    game.wait_for("the last frame of the cut recording", lambda: shown(game) == frames[-1]["display"])
    lines = text.count("\n") + 1
    notice = "%s: the recording was cut short after line %d; replaying what it holds" % (cut, lines)
    title = x.tool("xdotool", "getwindowname", game.wid).strip()
    check(title == "BrickPlay replay: " + notice, "the cut recording's window is called %r" % title)
    cut_bar = game.wait_for("the cut recording's bar", lambda: bar_shown(game))
    check(cut_bar != whole_bar, "the cut recording's bar is the whole one's")
    x.tool("xdotool", "key", "--window", game.wid, "Escape")
    rc, _, err = game.wait_exit()
    said = "brickplay-replay: " + notice
    ours = [line for line in err.splitlines() if not line.startswith("CRITICAL:")]  # SDL's disk audio driver
    check(rc == 0 and ours == [said], "the cut recording gave %d: %r" % (rc, err))

    bad = [
        ("cut.sim", "frames 3\ntap 10 20\nfram", "cut.sim:3: the recording is cut short in the middle of this line (truncated)"),
        ("word.sim", "frames 3\njump 1\n", "word.sim:2: unknown command 'jump'"),
        ("bytes.sim", "# progress file at start: 3\nframes 1\n", "bytes.sim:1: the progress file's bytes must be"),
    ]
    for name, text, said in bad:
        p = os.path.join(tmp, name)
        with open(p, "w") as f:
            f.write(text)
        r = subprocess.run([a.game, "--replay", p], env=x.env(env), capture_output=True, text=True, timeout=TIMEOUT)
        lines = r.stderr.splitlines()
        check(r.returncode == 2 and len(lines) == 1 and (p + ":").join(said.split(name + ":")) in lines[0],
              "%s: exit %d, stderr %r" % (name, r.returncode, r.stderr))


def scenario_sound(a, x, tmp, env):
    """The sounds follow the frames (SDL's disk audio driver writes what the
    viewer plays); --mute plays nothing."""
    path, frames = recording(a, tmp)
    for mute in (False, True):
        out = os.path.join(tmp, "audio-%s.raw" % ("muted" if mute else "on"))
        game_env = dict(env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=out)
        # From frame 70 the play's walls, bricks and the paddle sound within a second.
        args = ["--scale", "1", "--frame", "70", path] + (["--mute"] if mute else [])
        game = Game(x, a.viewer, args, game_env, "viewer")
        x.tool("xdotool", "key", "--window", game.wid, "space")
        time.sleep(2.0)
        x.tool("xdotool", "key", "--window", game.wid, "Escape")
        rc, _, err = game.wait_exit()
        check(rc == 0, "Escape gave %d: %s" % (rc, err))
        with open(out, "rb") as f:
            samples = array.array("h", f.read())
        loud = sum(1 for v in samples if v)
        check(len(samples) > 24000, "the disk driver wrote only %d samples" % len(samples))
        if mute:
            check(loud == 0, "muted, %d samples were not silent" % loud)
        else:
            # How many effects fall in those 2 s depends on how fast the
            # machine runs the frames (slow under the sanitizers); that any
            # sound at all comes, and none when muted, is what is checked.
            check(loud > 0, "all %d samples were silent" % len(samples))


def scenario_quiet(a, x, tmp, env):
    """brickplay --replay where ALSA finds no device: the one line of our own
    on stderr, none of ALSA's, unless BRICKPLAY_SYSTEM_MESSAGES asks for them."""
    path, frames = recording(a, tmp)
    no_card = dict(env, SDL_AUDIODRIVER="alsa", ALSA_CARD="brickplay-no-such-card")
    said = {}
    for asked in (False, True):
        game_env = dict(no_card, BRICKPLAY_SYSTEM_MESSAGES="1") if asked else no_card
        game = Game(x, a.game, ["--replay", path, "--scale", "1"], game_env, "replay")
        game.wait_for("the first frame", lambda: shown(game) == frames[0]["display"])

        # The window as it stands now: on a busy machine the one first found
        # may be gone by the time the key is sent (BadWindow).
        # xdotool may fail after the key went out, when the window closes
        # under it: a replay that has ended by then took the key (wait_exit
        # checks how it ended).
        def escape():
            r = x.run("xdotool", "search", "--onlyvisible", "--pid", str(game.proc.pid), "--name", "BrickPlay")
            sent = r.stdout.split() and x.run("xdotool", "key", "--window", r.stdout.split()[0], "Escape").returncode == 0
            return sent or game.proc.poll() is not None
        x.wait_for("Escape sent to the replay window", escape)
        rc, _, err = game.wait_exit()
        check(rc == 0, "Escape gave %d: %s" % (rc, err))
        said[asked] = err.splitlines()
    ours = [line for line in said[False] if line.startswith("brickplay-replay: no sound: ")]
    check(said[False] == ours and len(ours) == 1, "without a device the replay said %r" % said[False])
    check(said[False][0].endswith("; the replay is silent"), "the line does not say the replay is silent")
    alsa = [line for line in said[True] if line.startswith("ALSA lib")]
    check(alsa or said[True] == said[False], "asked for, the system's messages were %r" % said[True])


def scenario_gamepad(a, x, tmp, env):
    """A virtual gamepad plugged into the viewer: the shoulder buttons halve
    and double the speed (the bar then says what the keys 1 to 8 make it say,
    from 1 to 8 and no further), Start resumes and pauses."""
    path, frames = recording(a, tmp)
    pad = os.path.join(tmp, "pad")
    open(pad, "w").close()

    def send(line):
        with open(pad, "a") as f:
            f.write(line + "\n")

    def press(button):
        """The viewer reads the pad's lines at least every 100 ms: a press outlasts that."""
        send("button %d 1" % button)
        time.sleep(0.3)
        send("button %d 0" % button)
        time.sleep(0.3)

    start = 70
    game = Game(x, a.padviewer, ["--scale", "1", "--mute", "--frame", str(start), path],
                dict(env, BRICKPLAY_TEST_PAD=pad), "viewer")
    game.wait_for("frame %d, paused" % start, lambda: shown(game) == frames[start - 1]["display"])
    send("attach")
    time.sleep(0.3)

    # Paused, only the speed changes the bar: the keys give its look at each speed.
    bars = {1: game.wait_for("the bar", lambda: bar_shown(game))}
    for speed in (2, 4, 8):
        x.tool("xdotool", "key", "--window", game.wid, str(speed))
        bars[speed] = game.wait_for("the bar at speed %d" % speed,
                                    lambda: bar_shown(game) not in bars.values() and bar_shown(game))
    x.tool("xdotool", "key", "--window", game.wid, "1")
    game.wait_for("the bar at speed 1 again", lambda: bar_shown(game) == bars[1])
    for button, speeds in ((10, (2, 4, 8, 8)), (9, (4, 2, 1, 1))):  # right shoulder, then left
        for speed in speeds:
            press(button)
            game.wait_for("speed %d from the shoulder button %d" % (speed, button), lambda: bar_shown(game) == bars[speed])
    check(shown(game) == frames[start - 1]["display"], "a shoulder button ran frames while paused")

    pictures = {frames[g - 1]["display"]: g for g in range(start + 1, len(frames) + 1)}
    press(6)  # Start
    game.wait_for("the replay running after Start", lambda: pictures.get(shown(game), 0) > start + 5)
    press(6)
    still = game.wait_for("the replay paused by Start", lambda: (lambda h: h == shown(game) and h)(shown(game)))
    time.sleep(0.5)
    check(shown(game) == still and still in pictures, "frames ran after Start paused the replay")

    x.tool("xdotool", "key", "--window", game.wid, "Escape")
    rc, _, err = game.wait_exit()
    check(rc == 0, "Escape gave %d: %s" % (rc, err))


def check_trace(sim, x, tmp, viewer, path_for=lambda p: p):
    """--trace writes the simulator's line of every frame the viewer is
    given: stepped, sought and jumped to, on a shared case whose game closes
    itself before its recording ends, so its frames are the game's. viewer
    starts the replay window with those arguments (a Game); path_for gives a
    file's path as the viewer names it."""
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "replay", "case-a.sim")
    with open(path) as f:
        text = f.read()
    root = os.path.join(tmp, "sim-root")
    os.makedirs(root)
    write_start_progress(text, root)
    r = subprocess.run([sim, "--root", root, "--trace", "-", path], capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, "brickplay-sim failed: " + r.stderr)
    lines = r.stdout.splitlines()
    frames = [json.loads(line) for line in lines]

    trace = os.path.join(tmp, "viewer.json")
    start = 2398  # the display there still holds a frame from before the focus went
    game = viewer(["--scale", "1", "--mute", "--frame", str(start), "--trace", path_for(trace), path_for(path)])
    want = [start]
    for key, after in (("period", lambda f: f + 1), ("period", lambda f: f + 1),
                       ("Right", lambda f: frame_after(frames, f, 5000)), ("Left", lambda f: frame_after(frames, f, -5000)),
                       ("n", lambda f: next_stage(frames, f)), ("Home", lambda f: 1)):
        x.tool("xdotool", "key", "--window", game.wid, key)
        want.append(after(want[-1]))
    x.tool("xdotool", "key", "--window", game.wid, "Escape")
    rc, _, err = game.wait_exit()
    check(rc == 0, "Escape gave %d: %s" % (rc, err))
    with open(trace) as f:
        got = f.read().splitlines()
    shown = [json.loads(line)["frame"] for line in got]
    check(shown == want, "the viewer was given frames %s, not %s" % (shown, want))
    for line, n in zip(got, shown):
        check(line == lines[n - 1], "frame %d in the viewer's trace:\n%s\nin the simulator's:\n%s" % (n, line, lines[n - 1]))
    check(frames[start - 1]["display"] != frames[start - 1]["fb"], "frame %d shows its own back buffer" % start)
    return path, frames


def scenario_trace(a, x, tmp, env):
    path, frames = check_trace(a.sim, x, tmp, lambda args: Game(x, a.viewer, args, env, "viewer"))
    # Past the game's own end is refused, as --shot is past the run's.
    r = subprocess.run([a.viewer, "--mute", "--frame", str(len(frames) + 1), path], env=x.env(env),
                       capture_output=True, text=True, timeout=TIMEOUT)
    said = "brickplay-replay: --frame %d: the game ends after frame %d" % (len(frames) + 1, len(frames))
    check(r.returncode == 2 and said in r.stderr.splitlines(), "--frame past the end: %d, %r" % (r.returncode, r.stderr))


def scenario_unmanaged_fullscreen(a, x, tmp, env):
    """With no window manager, F11 and --fullscreen are refused with one
    line and the picture and its bar stay whole in the window."""
    path, frames = recording(a, tmp)
    for argv in (["--scale", "1"], ["--fullscreen"]):
        game = Game(x, a.viewer, argv + ["--mute", "--frame", "100", path], env, "viewer")
        game.wait_for("frame 100", lambda: shown(game) == frames[99]["display"])
        size = game.geometry()[2:]
        bar = bar_shown(game)
        x.tool("xdotool", "key", "--window", game.wid, "F11")
        time.sleep(0.5)  # long enough for SDL to have drawn for another size
        check(game.geometry()[2:] == size and shown(game) == frames[99]["display"] and bar_shown(game) == bar,
              "%s: the picture is not whole after F11" % " ".join(argv))
        x.tool("xdotool", "key", "--window", game.wid, "Escape")
        rc, _, err = game.wait_exit()
        ours = [line for line in err.splitlines() if not line.startswith("CRITICAL:")]  # SDL's disk audio driver
        said = "brickplay-replay: full screen needs a window manager here; the window stays as it is"
        check(rc == 0 and ours == [said], "%s without a window manager gave %d: %r" % (" ".join(argv), rc, err))


SCENARIOS = {"controls": scenario_controls, "end": scenario_end, "sound": scenario_sound,
             "gamepad": scenario_gamepad, "trace": scenario_trace, "unmanaged_fullscreen": scenario_unmanaged_fullscreen,
             "quiet": scenario_quiet}


def main():
    return run_scenario("brickplay-xr-", SCENARIOS, ("game", "viewer", "padviewer", "sim", "xprobe"), STARTED, SCREEN_W, SCREEN_H)


if __name__ == "__main__":
    sys.exit(main())
