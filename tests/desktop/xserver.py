"""Helper programs for tests under a real X server.

Every helper a test leans on is proved to be running before the test goes on,
and one that is missing, would not start or has ended fails the test at once,
naming itself and quoting its stderr: a missing piece never shows up later as
a timeout in a step that only depends on it.

Each test gets an X server of its own. Xvfb picks a free display number itself
(-displayfd), so tests running side by side, and X servers that anything else
runs on the machine, never share one; the number is claimed in its lock file
too, for servers started with a fixed number, and a server that fails to
start is tried again. The server only lets in clients that hold its random
cookie, so a stray client of another server that reuses our number cannot
reach it.

    x = XServer(folder, xprobe)
    try:
        x.window_manager()               # evilwm, proved to manage the screen
        x.tool("xdotool", "key", "F11")  # fails naming xdotool and its stderr
        x.wait_for("something", probe)   # fails at once when a helper ended
    finally:
        x.stop()
"""
import argparse
import os
import random
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time

TIMEOUT = 10.0  # seconds for any one thing to happen
START_TRIES = 3

# Where each program comes from, for the message when one is missing.
PACKAGES = {
    "Xvfb": "xvfb",
    "evilwm": "evilwm",
    "xdotool": "xdotool",
    "import": "imagemagick",
    "xlogo": "x11-apps",
    "weston": "weston",
    "weston-info": "weston",
}


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def require_installed(program):
    """The full path of program; fails naming the package it comes from."""
    path = shutil.which(program)
    if path is None:
        package = PACKAGES.get(os.path.basename(program))
        raise Failure("%s is not installed%s" % (
            program, " (Debian package %s, which scripts/setup.sh installs)" % package if package else ""))
    return path


def tail(path, limit=2000):
    try:
        with open(path, "rb") as f:
            text = f.read().decode(errors="replace").strip()
    except OSError:
        return ""
    return text if len(text) <= limit else "..." + text[-limit:]


class Program:
    """A helper program running in the background. Its stderr goes to a file
    so that a failure can quote it, whether the program ended or not."""

    count = 0

    def __init__(self, name, argv, env, folder, pass_fds=(), stdout=subprocess.DEVNULL):
        Program.count += 1
        self.name = name
        self.stderr_path = os.path.join(folder, "%s-%d.stderr" % (os.path.basename(name), Program.count))
        argv = [require_installed(argv[0])] + list(argv[1:])
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=stdout, stderr=err,
                                         pass_fds=pass_fds)

    def running(self):
        return self.proc.poll() is None

    def stderr(self):
        return tail(self.stderr_path)

    def ended(self):
        """Why the program is not running, or None while it runs."""
        if self.running():
            return None
        rc = self.proc.returncode
        how = "was killed by signal %d" % -rc if rc < 0 else "ended with %d" % rc
        err = self.stderr()
        return "%s %s%s" % (self.name, how, ": " + err if err else " and wrote nothing on stderr")

    def require(self):
        why = self.ended()
        if why:
            raise Failure(why)

    def stop(self):
        if self.running():
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def wait_for(what, probe, timeout=TIMEOUT, interval=0.05, watch=()):
    """Calls probe until it gives something true; fails with what after
    timeout, or at once when one of the programs in watch has ended."""
    end = time.monotonic() + timeout
    while True:
        for program in watch:
            why = program.ended()
            if why:
                raise Failure("while waiting for %s: %s" % (what, why))
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def write_xauthority(path, cookie):
    """An authority file whose one entry fits every display on this host."""
    def field(data):
        return struct.pack(">H", len(data)) + data
    family_wild = 0xFFFF
    with open(path, "wb") as f:
        f.write(struct.pack(">H", family_wild) + field(b"") + field(b"") + field(b"MIT-MAGIC-COOKIE-1") + field(cookie))
    os.chmod(path, 0o600)


class XServer:
    """An Xvfb of our own, with the helpers started on it."""

    def __init__(self, folder, xprobe, width=1024, height=768):
        self.folder = folder
        self.xprobe = xprobe
        self.size = (width, height)
        self.helpers = []  # programs started on this server, ended with it
        self.lock_path = None
        self.auth = os.path.join(folder, "Xauthority")
        write_xauthority(self.auth, os.urandom(16))
        tries = []
        for _ in range(START_TRIES):
            why = self._start()
            if why is None:
                return
            tries.append(why)
            time.sleep(random.uniform(0.2, 0.6))  # a start raced with another; step out of its way
        raise Failure("Xvfb did not start in %d tries:\n  %s" % (START_TRIES, "\n  ".join(tries)))

    def _start(self):
        """Starts Xvfb and proves that it serves clients; None, or why not."""
        read_end, write_end = os.pipe()
        try:
            self.server = Program("Xvfb", [
                "Xvfb", "-displayfd", str(write_end), "-auth", self.auth, "-screen", "0",
                "%dx%dx24" % self.size, "-nolisten", "tcp", "-noreset"], os.environ, self.folder,
                pass_fds=(write_end,))
        finally:
            os.close(write_end)
        # Xvfb writes the display number once it listens; the pipe closes if it ends first.
        number = b""
        end = time.monotonic() + TIMEOUT
        try:
            while not number.endswith(b"\n") and time.monotonic() < end:
                ready, _, _ = select.select([read_end], [], [], max(0.0, end - time.monotonic()))
                if not ready:
                    break
                chunk = os.read(read_end, 64)
                if not chunk:
                    break
                number += chunk
        finally:
            os.close(read_end)
        number = number.decode(errors="replace").strip()
        if not number.isdigit():
            try:  # the pipe closes a moment before the process is gone
                self.server.proc.wait(1)
            except subprocess.TimeoutExpired:
                pass
            why = self.server.ended()
            self.server.stop()
            return why or "Xvfb gave no display number within %g s: %s" % (TIMEOUT, self.server.stderr())
        self.display = ":" + number
        self._lock(number)
        r = self.run(self.xprobe, "screen", check_server=False)
        if r.returncode != 0 or r.stdout.split() != ["%dx%d" % self.size]:
            why = self.server.ended() or "Xvfb on %s does not answer as a %dx%d screen: %s" % (
                self.display, self.size[0], self.size[1], (r.stdout + r.stderr).strip())
            self.server.stop()
            return why
        return None

    def _lock(self, number):
        """Claims the display number in the lock file that X servers started
        with a fixed number look at (an Xvfb that picks its own writes none),
        so that none of them picks ours. A lock of a process that is gone is
        replaced, as X servers do; one of a live process is left alone: our
        server holds the number's sockets either way."""
        path = "/tmp/.X%s-lock" % number
        for _ in range(2):
            try:
                fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                try:
                    with open(path) as f:
                        os.kill(int(f.read().strip()), 0)
                    return  # held by a live process
                except (ProcessLookupError, ValueError):
                    try:
                        os.unlink(path)
                    except OSError:
                        return
                except OSError:
                    return
                continue
            except OSError:
                return  # no lock files here
            with os.fdopen(fd, "w") as f:
                f.write("%10d\n" % self.server.proc.pid)
            self.lock_path = path
            return

    def env(self, base=None):
        """base (default: this process's environment) for a client of this server."""
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.display
        env["XAUTHORITY"] = self.auth
        env["SDL_VIDEODRIVER"] = "x11"
        env.pop("WAYLAND_DISPLAY", None)
        # The game's sound goes to SDL's disk driver and on into /dev/null,
        # unless base chooses a driver: tests make no noise, and a machine
        # without audio (where the game says so on stderr) runs them alike.
        if "SDL_AUDIODRIVER" not in env:
            env["SDL_AUDIODRIVER"] = "disk"
            env["SDL_DISKAUDIOFILE"] = os.devnull
        return env

    def require(self):
        """Fails naming the first of the server and its helpers that has ended."""
        self.server.require()
        for helper in self.helpers:
            helper.require()

    def watched(self):
        return [self.server] + self.helpers

    def wait_for(self, what, probe, timeout=TIMEOUT, interval=0.05, watch=()):
        return wait_for(what, probe, timeout, interval, self.watched() + list(watch))

    def run(self, *args, timeout=TIMEOUT, text=True, check_server=True):
        """Runs a client to its end; the completed process."""
        argv = [require_installed(args[0])] + list(args[1:])
        try:
            r = subprocess.run(argv, env=self.env(), stdin=subprocess.DEVNULL, capture_output=True, text=text,
                               timeout=timeout)
        except subprocess.TimeoutExpired:
            if check_server:
                self.require()
            raise Failure("%s did not end within %g s" % (" ".join(args), timeout))
        if check_server:
            self.require()
        return r

    def tool(self, *args, timeout=TIMEOUT):
        """Runs a client that must succeed; its standard output."""
        r = self.run(*args, timeout=timeout)
        check(r.returncode == 0, "%s failed with %d: %s" % (" ".join(args), r.returncode, r.stderr.strip()))
        return r.stdout

    def screenshot(self):
        """The whole screen as RGB bytes, row by row."""
        r = self.run("import", "-window", "root", "-depth", "8", "rgb:-", text=False)
        w, h = self.size
        check(r.returncode == 0 and len(r.stdout) == w * h * 3, "import -window root gave %d bytes (exit %d): %s" % (
            len(r.stdout), r.returncode, r.stderr.decode(errors="replace").strip()))
        return r.stdout

    def start(self, name, argv, base_env=None):
        """Starts a helper program on this server; it is watched from then on."""
        program = Program(name, argv, self.env(base_env), self.folder)
        self.helpers.append(program)
        return program

    def end(self, program):
        """Ends a helper program that the test no longer needs."""
        self.helpers.remove(program)
        program.stop()

    def window_manager(self):
        """Starts evilwm and waits until it manages the screen. Its default
        font is an alias that a minimal X install lacks; the server's own
        built-in font "fixed" is always there."""
        wm = self.start("evilwm", ["evilwm", "-fn", "fixed"])

        def managed():
            r = self.run(self.xprobe, "wm")
            check(r.returncode in (0, 3), "xprobe wm failed with %d: %s" % (r.returncode, r.stderr.strip()))
            return r.returncode == 0
        self.wait_for("evilwm to manage the screen", managed)
        return wm

    def stop(self):
        for helper in reversed(self.helpers):
            helper.stop()
        self.server.stop()
        if self.lock_path:
            try:
                os.unlink(self.lock_path)
            except OSError:
                pass


def game_env(folder):
    """The environment for the game under test: its runtime and data folders
    are in the test's own folder, so no test sees another's lock or progress."""
    env = dict(os.environ)
    env["XDG_RUNTIME_DIR"] = os.path.join(folder, "run")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    env["XDG_DATA_HOME"] = os.path.join(folder, "data")
    # A player who has launched the ball in three games: no launch hint is
    # drawn over the pictures the tests compare (the notices scenario of
    # x_host.py starts afresh).
    os.makedirs(os.path.join(env["XDG_DATA_HOME"], "brickplay"))
    with open(os.path.join(env["XDG_DATA_HOME"], "brickplay", "launched-games"), "w") as f:
        f.write("3\n")
    # Under the sanitizers: what SDL's libraries keep until exit is no leak of ours.
    supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env["LSAN_OPTIONS"] = (env.get("LSAN_OPTIONS", "") + ":suppressions=" + supp + ":print_suppressions=0").lstrip(":")
    return env


def run_scenario(prefix, scenarios, programs, started, width, height, window_manager=False):
    """The main program of a test script: takes --NAME PATH for each of
    programs and, where there is more than one, the scenario's name; runs that
    scenario(args, x, folder, env) under an X server of its own (and evilwm
    with window_manager), ends every process in started and the server, and
    prints "ok NAME", or "FAIL NAME: why" keeping the folder. Returns the exit
    status. With --list alone it prints the scenarios' names, one a line: the
    build makes a test of each (tests/desktop/CMakeLists.txt)."""
    if sys.argv[1:] == ["--list"]:
        for name in scenarios:
            print(name)
        return 0
    p = argparse.ArgumentParser()
    for name in programs:
        p.add_argument("--" + name, required=True)
    if len(scenarios) > 1:
        p.add_argument("scenario", choices=sorted(scenarios))
    a = p.parse_args()
    name = a.scenario if len(scenarios) > 1 else next(iter(scenarios))
    # A program the build did not make is named, not left to a traceback.
    for program in programs:
        path = getattr(a, program)
        if not (os.path.isfile(path) and os.access(path, os.X_OK)):
            print("FAIL %s: --%s %s is not a program that can run" % (name, program, path))
            return 1
    tmp = tempfile.mkdtemp(prefix=prefix)
    env = game_env(tmp)
    x = None
    try:
        x = XServer(tmp, a.xprobe, width, height)
        if window_manager:
            x.window_manager()
        scenarios[name](a, x, tmp, env)
    except Failure as e:
        print("FAIL %s: %s" % (name, e))
        print("(files kept in %s)" % tmp)
        return 1
    finally:
        for g in started:
            g.kill()
        if x:
            x.stop()
    shutil.rmtree(tmp, ignore_errors=True)
    print("ok " + name)
    return 0
