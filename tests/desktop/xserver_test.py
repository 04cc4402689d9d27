#!/usr/bin/python3
"""The X-server test harness itself: a helper that is missing, will not start
or ends is named with its stderr at once, a start that fails is tried again,
and servers side by side never share a display or a client.

usage: xserver_test.py XPROBE
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import xserver
from xserver import Failure, XServer

XPROBE = None


class Harness(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="brickplay-xserver-")
        self.fakes = os.path.join(self.folder, "bin")
        os.mkdir(self.fakes)
        self.path = os.environ["PATH"]
        os.environ["PATH"] = self.fakes + os.pathsep + self.path

    def tearDown(self):
        os.environ["PATH"] = self.path
        shutil.rmtree(self.folder, ignore_errors=True)

    def fake(self, name, script):
        """Puts a shell script named name first on PATH."""
        path = os.path.join(self.fakes, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + script)
        os.chmod(path, stat.S_IRWXU)

    def failure(self, action):
        start = time.monotonic()
        with self.assertRaises(Failure) as caught:
            action()
        return str(caught.exception), time.monotonic() - start

    def test_a_failed_start_is_tried_again(self):
        real = xserver.require_installed("Xvfb")
        self.fake("Xvfb", 'n=$(cat "$0.count" 2>/dev/null || echo 0); echo $((n + 1)) >"$0.count"\n'
                          '[ "$n" -ge 2 ] && exec %s "$@"\necho "cannot start $n" >&2; exit 1\n' % real)
        x = XServer(self.folder, XPROBE, 320, 240)
        try:
            self.assertEqual(x.tool(XPROBE, "screen").strip(), "320x240")
        finally:
            x.stop()

    def test_a_start_that_always_fails_quotes_every_try(self):
        self.fake("Xvfb", 'echo "no screens found" >&2; exit 1\n')
        why, _ = self.failure(lambda: XServer(self.folder, XPROBE))
        self.assertIn("Xvfb did not start in 3 tries", why)
        self.assertEqual(why.count("Xvfb ended with 1: no screens found"), 3, why)

    def test_helpers_that_fail_are_named_at_once(self):
        x = XServer(self.folder, XPROBE, 320, 240)
        try:
            cases = [  # what fails, the program named in the failure, its stderr
                ("evilwm", 'echo "cannot find a font" >&2; exit 1\n', x.window_manager,
                 "evilwm ended with 1: cannot find a font"),
                ("xlogo", 'echo "going" >&2; sleep 0.3; exit 0\n',
                 lambda: (x.start("xlogo", ["xlogo"]), x.wait_for("the end of the world", lambda: False)),
                 "xlogo ended with 0: going"),
                ("xdotool", 'echo "Failed creating new xdo instance" >&2; exit 1\n',
                 lambda: x.tool("xdotool", "key", "F11"),
                 "xdotool key F11 failed with 1: Failed creating new xdo instance"),
                ("import", None, x.screenshot, "import is not installed (Debian package imagemagick"),
            ]
            for program, script, action, named in cases:
                with self.subTest(program):
                    if script:
                        self.fake(program, script)
                    else:
                        os.environ["PATH"] = self.fakes
                    why, took = self.failure(action)
                    os.environ["PATH"] = self.fakes + os.pathsep + self.path
                    self.assertIn(named, why)
                    self.assertLess(took, xserver.TIMEOUT / 2, why)
                    x.helpers.clear()
        finally:
            x.stop()

    def test_a_server_that_ends_is_named_in_the_next_step(self):
        x = XServer(self.folder, XPROBE, 320, 240)
        try:
            x.server.proc.kill()
            x.server.proc.wait()
            why, _ = self.failure(lambda: x.tool(XPROBE, "screen"))
            self.assertIn("Xvfb was killed by signal 9", why)
        finally:
            x.stop()

    def test_servers_side_by_side_keep_to_themselves(self):
        # Started at once, each with a size of its own: every client reaches its own server.
        sizes = [(320 + 16 * i, 240) for i in range(4)]
        servers = [None] * len(sizes)

        def start(i):
            folder = os.path.join(self.folder, str(i))
            os.mkdir(folder)
            servers[i] = XServer(folder, XPROBE, *sizes[i])
        threads = [threading.Thread(target=start, args=(i,)) for i in range(len(sizes))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        try:
            self.assertNotIn(None, servers, "a server did not start")
            self.assertEqual(len({x.display for x in servers}), len(servers))
            for x, (w, h) in zip(servers, sizes):
                self.assertEqual(x.tool(XPROBE, "screen").strip(), "%dx%d" % (w, h))
                # Servers that take a fixed number skip the ones claimed in lock files.
                self.assertTrue(os.path.exists("/tmp/.X%s-lock" % x.display[1:]), "no lock file for " + x.display)
            stranger = dict(servers[0].env(), XAUTHORITY=os.devnull)
            r = subprocess.run([XPROBE, "screen"], env=stranger, capture_output=True, text=True, timeout=10)
            self.assertNotEqual(r.returncode, 0, "a client without the cookie got in: " + r.stdout)
        finally:
            for x in servers:
                if x:
                    x.stop()
        for x in servers:
            if x and x.lock_path:
                try:  # another server may have taken the number since
                    with open(x.lock_path) as f:
                        holder = int(f.read().strip() or 0)
                except FileNotFoundError:
                    holder = None
                self.assertNotEqual(holder, x.server.proc.pid, "lock file left behind")


if __name__ == "__main__":
    XPROBE = sys.argv.pop(1)
    unittest.main()
