#!/usr/bin/python3
"""One table of command lines for both windowed games: brickplay on the
desktop (this script, run by ctest) and brickplay.exe under Wine
(tests/windows/wine_window.py, scenario options). Each must end with the
table's exit code and print the table's line: --help and --version on
standard output, a wrong command line as one line on standard error and
nothing on standard output. None of them opens a window.

usage: command_lines.py BRICKPLAY VERSION
"""
import os
import subprocess
import sys
import tempfile

HELP = "usage: brickplay [--scale N] [--fullscreen] [--root DIR] [--record FILE]"
SPEED = "brickplay: --device-speed needs milliseconds from 1 to 1000, or off (try --help)"
REPLAY_ONLY = "brickplay: --replay takes only --scale, --fullscreen and --mute, not %s (try --help)"

# (arguments, exit code, the line printed first; {version} is the version)
TABLE = [
    (["--help"], 0, HELP),
    (["-h"], 0, HELP),
    (["/?"], 0, HELP),
    (["--device-speed", "16", "--mute", "--help"], 0, HELP),
    (["--version"], 0, "brickplay {version}"),
    (["--scale=2", "--version", "--bogus"], 0, "brickplay {version}"),
    (["--help=1"], 2, "brickplay: --help takes no value (try --help)"),
    (["--version="], 2, "brickplay: --version takes no value (try --help)"),
    (["--bogus"], 2, "brickplay: unknown option '--bogus' (try --help)"),
    (["extra"], 2, "brickplay: unknown option 'extra' (try --help)"),
    (["--bogus=\x1b]0;x"], 2, "brickplay: unknown option '--bogus=\\x1b]0;x' (try --help)"),
    (["--scale"], 2, "brickplay: --scale needs a whole number from 1 to 9 (try --help)"),
    (["--scale", "0"], 2, "brickplay: --scale needs a whole number from 1 to 9 (try --help)"),
    (["--scale=12"], 2, "brickplay: --scale needs a whole number from 1 to 9 (try --help)"),
    (["--root"], 2, "brickplay: --root needs a folder (try --help)"),
    (["--record="], 2, "brickplay: --record needs a file (try --help)"),
    (["--fullscreen=1"], 2, "brickplay: --fullscreen takes no value (try --help)"),
    (["--no-autopause=1"], 2, "brickplay: --no-autopause takes no value (try --help)"),
    (["--no-resume=x"], 2, "brickplay: --no-resume takes no value (try --help)"),
    (["--replay", "r.sim", "--no-resume"], 2, REPLAY_ONLY % "--no-resume"),
    (["--mute="], 2, "brickplay: --mute takes no value (try --help)"),
    # Milliseconds on every host: 16 is taken, so the fault named is the next one.
    (["--device-speed", "16", "--scale", "x"], 2, "brickplay: --scale needs a whole number from 1 to 9 (try --help)"),
    (["--device-speed=off", "--bogus"], 2, "brickplay: unknown option '--bogus' (try --help)"),
    (["--device-speed"], 2, SPEED),
    (["--device-speed", "fast"], 2, SPEED),
    (["--device-speed", "0"], 2, SPEED),
    (["--device-speed", "1001"], 2, SPEED),
    (["--device-speed", "08"], 2, SPEED),
    (["--device-speed", "-8"], 2, SPEED),
    (["--device-speed="], 2, SPEED),
    (["--replay"], 2, "brickplay: --replay needs a recording (try --help)"),
    (["--replay", "r.sim", "--root", "d"], 2, REPLAY_ONLY % "--root"),
    (["--device-speed", "16", "--replay=r.sim"], 2, REPLAY_ONLY % "--device-speed"),
    (["--replay", "r.sim", "--record", "s.sim"], 2, REPLAY_ONLY % "--record"),
]


def check_table(run, version):
    """run(args) gives (exit code, stdout, the program's own stderr lines).
    Returns the faults found, one line each."""
    faults = []
    for args, rc, line in TABLE:
        want = line.format(version=version)
        got_rc, out, err = run(args)
        shown = " ".join(args)
        if got_rc != rc:
            faults.append("'%s' gave %d, not %d (%r %r)" % (shown, got_rc, rc, out[:200], err))
        elif rc == 0 and (out.splitlines()[:1] != [want] or err):
            faults.append("'%s' printed %r / %r, not %r first" % (shown, out[:200], err, want))
        elif rc != 0 and (out or err != [want]):
            faults.append("'%s' printed %r / %r, not %r" % (shown, out[:200], err, want))
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1])
        return 2
    game, version = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        env.update(XDG_DATA_HOME=os.path.join(tmp, "data"), XDG_RUNTIME_DIR=tmp, TMPDIR=tmp)

        def run(args):
            r = subprocess.run([game] + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
            # The program's own lines, and anything else it let through.
            return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace").splitlines()
        faults = check_table(run, version)
        # Nothing a command line of the table does touches the data folder.
        if os.path.exists(os.path.join(tmp, "data")):
            faults.append("a command line that only prints made the data folder")
    for f in faults:
        print("FAIL: " + f)
    if not faults:
        print("ok %d command lines" % len(TABLE))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
