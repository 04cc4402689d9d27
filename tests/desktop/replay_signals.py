"""brickplay-replay ends at once on SIGTERM and SIGHUP, at any point: while
it plays a million frames through before its first (when it reads no
events) and while it shows frames; its brickplay-replay-XXXX folder goes
with it. SDL's dummy drivers stand in for a display and a sound device.

    python3 replay_signals.py VIEWER
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LIMIT = 2.0  # seconds from the signal to the end; it was 13.7 s, and forever for SIGHUP's folder


def wait_for(what, test, proc, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if test():
            return
        if proc.poll() is not None:
            raise SystemExit("replay_signals.py: brickplay-replay ended (%s) before %s: %s" %
                             (proc.returncode, what, proc.stderr.read().decode("utf-8", "replace")))
        time.sleep(0.02)
    proc.kill()
    raise SystemExit("replay_signals.py: brickplay-replay did not get to %s within %d s" % (what, timeout))


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().split("\n\n")[-1], file=sys.stderr)
        return 2
    viewer = sys.argv[1]
    work = tempfile.mkdtemp(prefix="brickplay-replay-signals-")
    failures = []
    try:
        long_run = os.path.join(work, "million.sim")
        with open(long_run, "w") as f:
            f.write("frames 1000000\n")
        short_run = os.path.join(work, "short.sim")
        with open(short_run, "w") as f:
            f.write("frames 3000\n")
        cases = [(sig, point) for sig in (signal.SIGTERM, signal.SIGHUP) for point in ("playing through", "showing")]
        for sig, point in cases:
            tmp = os.path.join(work, "tmp-%d-%s" % (sig, point.split()[0]))
            os.makedirs(tmp)
            trace = os.path.join(work, "trace-%d" % sig)
            env = dict(os.environ, TMPDIR=tmp, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            recording = long_run if point == "playing through" else short_run
            proc = subprocess.Popen([viewer, "--mute", "--trace", trace, recording], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
            # Started: its folder is made before the play-through, and the
            # trace gets a line for every frame it shows.
            wait_for("making its folder", lambda: os.listdir(tmp), proc)
            if point == "showing":
                wait_for("its first frame", lambda: os.path.exists(trace) and os.path.getsize(trace) > 0, proc)
            else:
                time.sleep(0.3)
            sent = time.monotonic()
            proc.send_signal(sig)
            try:
                proc.wait(timeout=15)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
            took = time.monotonic() - sent
            name = "%s %s" % (signal.Signals(sig).name, point)
            if took > LIMIT:
                failures.append("%s: ended %.1f s after the signal" % (name, took))
            if proc.returncode != -sig:
                failures.append("%s: ended with %s, not by the signal" % (name, proc.returncode))
            if os.listdir(tmp):
                failures.append("%s: left %s" % (name, os.listdir(tmp)))
            print("replay_signals.py: %s: ended in %.3f s" % (name, took))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("replay_signals.py: " + "\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
