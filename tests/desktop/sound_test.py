#!/usr/bin/python3
"""The desktop game's sound under a real X server, heard through SDL's disk
audio driver, which writes what the game plays to a file of 16-bit samples.

A session is played through the real window (start, launch, the ball breaks
a brick and is lost), recorded, and replayed in the simulator with --events:
the sounds in the file must be those events, one burst each, in order and
each as long as its sound. Started with --mute and M pressed after the
launch, the start button and the banner stay silent and the rest sounds.
Without a usable audio device the game plays on and says so once.

usage: sound_test.py --game BRICKPLAY --traced BRICKPLAY_TRACED --sim BRICKPLAY_SIM --xclose XCLOSE
       --xprobe XPROBE
"""
import array
import os
import subprocess
import sys
import time

from x_tests import SCREEN_H, SCREEN_W, STARTED, Game, picture_hash, settled, write_start_progress
from xserver import check, run_scenario

RATE = 48000
# How long each sound of this session lasts (sound/bank.cpp), in seconds.
LENGTHS = {"button": 0.04, "banner": 0.3, "wall": 0.04, "top": 0.04, "brick": 0.07, "paddle": 0.07,
           "ball_lost": 0.5}
GAP = int(0.02 * RATE)  # silence that separates two sounds


def bursts(path):
    """The stretches of sound in a file of mono 16-bit samples: (start s, length s), and the peak."""
    with open(path, "rb") as f:
        samples = array.array("h", f.read())
    check(len(samples) > RATE // 2, "the disk audio driver wrote only %d samples" % len(samples))
    found, start, last = [], None, None
    for i, s in enumerate(samples):
        if s == 0:
            continue
        if start is None or i - last > GAP:
            if start is not None:
                found.append((start / RATE, (last + 1 - start) / RATE))
            start = i
        last = i
    if start is not None:
        found.append((start / RATE, (last + 1 - start) / RATE))
    return found, max((abs(s) for s in samples), default=0)


def replay_events(sim, recording, folder):
    """The recording replayed: (launch frame, [(frame, event)])."""
    with open(recording) as f:
        text = f.read()
    root = os.path.join(folder, "root")
    os.makedirs(root)
    write_start_progress(text, root)
    trace, events = os.path.join(folder, "trace.jsonl"), os.path.join(folder, "events.txt")
    r = subprocess.run([sim, "--root", root, "--no-fb", "--trace", trace, "--events", events, recording],
                       capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, "brickplay-sim failed: " + r.stderr)
    launch = None
    with open(trace) as f:
        for line in f:
            if '"ballState":1' in line:
                launch = int(line.split('"frame":')[1].split(",")[0])
                break
    check(launch is not None, "the ball was never launched")
    with open(events) as f:
        return launch, [(int(a), b) for a, b in (line.split() for line in f)]


def session(a, x, tmp, env, name, args, unmute_after_launch):
    """Plays start, launch and a lost ball; the bursts heard, the peak and the events expected."""
    folder = os.path.join(tmp, name)
    os.makedirs(folder)
    audio, recording = os.path.join(folder, "audio.raw"), os.path.join(folder, "session.sim")
    latency = os.path.join(folder, "latency.txt")
    run_env = dict(env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio, BRICKPLAY_SOUND_LATENCY=latency)
    game = Game(x, a.traced, ["--root", os.path.join(folder, "game-root"), "--record", recording] + args,
                run_env, name)
    title = settled(game)
    game.click(120, 234)  # START; the pointer stays there, and so does the paddle
    play = settled(game, seen={title, picture_hash([0] * (240 * 320))})
    x.tool("xdotool", "keydown", "space")
    time.sleep(0.15)
    x.tool("xdotool", "keyup", "space")
    if unmute_after_launch:
        x.tool("xdotool", "key", "m")
    # The ball flies (every picture differs) until it is lost and held again.
    settled(game, seen={play})
    time.sleep(0.7)  # the lost ball's sound
    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "the %s ended with %d: %s" % (name, rc, err))
    check("no sound" not in err, "the disk driver was refused: " + err)
    launch, events = replay_events(a.sim, recording, folder)
    expected = [e for f, e in events if f > launch or not unmute_after_launch]
    found, peak = bursts(audio)
    with open(latency) as f:
        count, mean, worst = f.read().split()
    print("%s: %d sounds heard, %s; queued to picked up by the audio callback: %s frames, mean %s ms, max %s ms"
          % (name, len(found), " ".join(expected), count, mean, worst))
    return found, peak, expected, events


def check_heard(name, found, peak, expected):
    check(len(found) == len(expected), "%s: %d sounds in the file (%s), %d events (%s)" % (
        name, len(found), ", ".join("%.3f s for %.3f s" % b for b in found), len(expected), ", ".join(expected)))
    for (start, length), event in zip(found, expected):
        want = LENGTHS.get(event)
        check(want is None or want - 0.015 <= length <= want + 0.001,
              "%s: the %s at %.3f s lasts %.3f s, not %.3f s" % (name, event, start, length, want))
    check(0 < peak < 32767, "%s: peak %d (32767 would be clipped)" % (name, peak))


def no_sound(a, x, tmp, env, name, driver, says, alone=False, more_env=None):
    game_env = dict(env, SDL_AUDIODRIVER=driver, **(more_env or {}))
    game = Game(x, a.game, ["--root", os.path.join(tmp, name)], game_env, name)
    settled(game)
    game.close(a.xclose)
    rc, _, err = game.wait_exit()
    check(rc == 0, "the %s ended with %d: %s" % (name, rc, err))
    lines = [line for line in err.splitlines() if "no sound" in line]
    check(len(lines) == 1 and says in lines[0], "the %s said %r, not once that %s" % (name, err, says))
    # The sound libraries' own lines (ALSA's) stay off the player's terminal.
    check(not alone or err.splitlines() == lines, "the %s said more than its one line: %r" % (name, err))


def scenario(a, x, tmp, env):
    found, peak, expected, events = session(a, x, tmp, env, "game", [], False)
    check("brick" in expected, "no brick broke: %s" % events)
    check_heard("game", found, peak, expected)

    found, peak, expected, events = session(a, x, tmp, env, "muted game", ["--mute"], True)
    check(expected and all(e not in ("button", "banner") for e in expected), "events after M: %s" % expected)
    check_heard("muted game", found, peak, expected)

    no_sound(a, x, tmp, env, "game on the dummy driver", "dummy", "dummy audio driver")
    no_sound(a, x, tmp, env, "game without audio", "no-such-driver", "no audio device")
    no_sound(a, x, tmp, env, "game without a sound card", "alsa", "cannot open the audio device", alone=True,
             more_env={"ALSA_CARD": "brickplay-no-such-card"})


def main():
    return run_scenario("brickplay-sound-", {"sound": scenario}, ("game", "traced", "sim", "xclose", "xprobe"),
                        STARTED, SCREEN_W, SCREEN_H)


if __name__ == "__main__":
    sys.exit(main())
