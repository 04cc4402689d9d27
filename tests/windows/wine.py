"""The Windows programs under Wine, for the tests of the cross build.

Every test runs Wine in one private prefix in the build's test folder,
never the user's ~/.wine. The prefix is made once per test run by the
fixture test (`wine.py prefix`), which proves that wineboot finished: the
prefix's registry exists and a Windows program runs in it. Wine's own
messages go to a log file beside the test's output, not to the test's
output; when a program or a check fails, the log's end is shown with the
failure, so a failure of Wine itself is never hidden.

    python3 wine.py prefix PREFIX
    python3 wine.py golden PREFIX OUT SIM_EXE NATIVE_SIM SCRIPTS
    python3 wine.py files PREFIX OUT SIM_EXE EXIT_SCRIPT
    python3 wine.py paths PREFIX OUT SIM_EXE EXIT_SCRIPT
    python3 wine.py devices PREFIX OUT SIM_EXE EXIT_SCRIPT
"""
import os
import shutil
import subprocess
import sys

TIMEOUT = 300  # seconds for the first boot of a prefix on a slow machine


class Failure(Exception):
    pass


def tail(path, limit=3000):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return "(no log)"
    text = data[-limit:].decode("utf-8", "replace").strip()
    return text or "(empty)"


def wine_env(prefix):
    env = dict(os.environ)
    env["WINEPREFIX"] = prefix
    # Errors stay in the log; the fixme and warning chatter goes.
    env["WINEDEBUG"] = "fixme-all,warn-all"
    # No Mono or Gecko installer: the programs need neither. No audio
    # driver either: the tests make no noise, and every machine is one
    # without a sound device, where the game says so once and plays on.
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv="
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def wine_program():
    for name in ("wine64", "wine"):
        path = shutil.which(name) or (name == "wine64" and os.path.exists("/usr/lib/wine/wine64") and "/usr/lib/wine/wine64")
        if path:
            return path
    raise Failure("wine is not installed (Debian packages wine and wine64)")


def run(prefix, log, argv, timeout=TIMEOUT, stderr_too=False, cwd=None):
    """Runs argv under Wine (in the folder cwd, when given); stdout is
    returned, and stderr too when asked (the program's lines among Wine's),
    which also goes to log."""
    with open(log, "ab") as err:
        try:
            done = subprocess.run([wine_program()] + argv, env=wine_env(prefix), stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE if stderr_too else err, timeout=timeout, cwd=cwd)
            if stderr_too:
                err.write(done.stderr)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not end within %d s under Wine; its log ends:\n%s" % (argv[0], timeout, tail(log)))
    return done


def end_server(prefix):
    """Ends the prefix's server and every program in it, and waits for that.
    Each test starts with a server of its own: a server left from another
    test keeps that test's display (or none) for every later window."""
    server = shutil.which("wineserver") or "/usr/lib/wine/wineserver64"
    env = wine_env(prefix)
    for flag in ("-k", "-w"):
        subprocess.run([server, flag], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)


def make_prefix(prefix):
    """Boots a fresh prefix and proves it finished."""
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(prefix)
    log = prefix + ".log"
    if os.path.exists(log):
        os.remove(log)
    env = wine_env(prefix)
    wineboot = shutil.which("wineboot")
    wineserver = shutil.which("wineserver") or "/usr/lib/wine/wineserver64"
    if not wineboot:
        raise Failure("wineboot is not installed (Debian package wine)")
    with open(log, "ab") as err:
        boot = subprocess.run([wineboot, "--init"], env=env, stdout=err, stderr=err, timeout=TIMEOUT)
        # wineboot returns before its server has written everything down.
        subprocess.run([wineserver, "-w"], env=env, stdout=err, stderr=err, timeout=TIMEOUT)
    if boot.returncode != 0:
        raise Failure("wineboot --init failed with %d; its log ends:\n%s" % (boot.returncode, tail(log)))
    for name in ("system.reg", "user.reg", "drive_c/windows/system32/kernel32.dll"):
        if not os.path.exists(os.path.join(prefix, name)):
            raise Failure("wineboot ended but the prefix has no %s; its log ends:\n%s" % (name, tail(log)))
    done = run(prefix, log, ["cmd", "/c", "echo", "booted"], timeout=60)
    if done.returncode != 0 or b"booted" not in done.stdout:
        raise Failure("a Windows program does not run in the new prefix (exit %d); its log ends:\n%s" %
                      (done.returncode, tail(log)))
    # The tests' window manager (evilwm) hands the focus over without the
    # WM_TAKE_FOCUS message that Wine waits for by default; Wine then follows
    # the X focus itself, as it does under a window manager that sends it.
    done = run(prefix, log, ["reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "UseTakeFocus", "/t", "REG_SZ",
                             "/d", "N", "/f"], timeout=60)
    if done.returncode != 0:
        raise Failure("reg add UseTakeFocus failed with %d; the log ends:\n%s" % (done.returncode, tail(log)))
    end_server(prefix)
    print("wine.py: prefix %s booted" % prefix)


def require_prefix(prefix):
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        raise Failure("no booted Wine prefix at %s: the fixture test wine_prefix did not run or failed" % prefix)
    end_server(prefix)


def windows_path(path):
    """The name a Windows program under Wine gives a file of this machine (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def first_difference(a, b):
    """The first line (1-based) where two byte strings differ, with both lines."""
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i in range(max(len(la), len(lb))):
        x = la[i] if i < len(la) else b"(none)"
        y = lb[i] if i < len(lb) else b"(none)"
        if x != y:
            return i + 1, x[:400].decode("utf-8", "replace"), y[:400].decode("utf-8", "replace")
    return None


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def golden(prefix, out, sim_exe, native_sim, scripts):
    """Every script gives the same trace and sound events under Wine as in the
    native simulator (which the golden-trace test holds to tests/golden), and
    the same file for a shot: one PNG writer on both."""
    require_prefix(prefix)
    os.makedirs(out, exist_ok=True)
    log = os.path.join(out, "wine.log")
    names = sorted(n[:-4] for n in os.listdir(scripts) if n.endswith(".sim"))
    if not names:
        raise Failure("no scripts in %s" % scripts)
    failures = []
    for name in names:
        script = os.path.join(scripts, name + ".sim")
        files = {k: os.path.join(out, "%s.%s" % (name, k)) for k in
                 ("wine.trace", "native.trace", "wine.events", "native.events")}
        for f in files.values():
            if os.path.exists(f):
                os.remove(f)
        shots = []
        if name == "play_stage1_clear":
            shots = [(frame, os.path.join(out, "%s-%d.%s.png" % (name, frame, side)))
                     for frame in (2, 120, 400) for side in ("wine", "native")]
        wine_args = [sim_exe, "--trace", windows_path(files["wine.trace"]), "--events", windows_path(files["wine.events"])]
        native_args = [native_sim, "--trace", files["native.trace"], "--events", files["native.events"]]
        for frame, path in shots:
            if ".wine." in path:
                wine_args += ["--shot", "%d=%s" % (frame, windows_path(path))]
            else:
                native_args += ["--shot", "%d=%s" % (frame, path)]
        ran = run(prefix, log, wine_args + [windows_path(script)])
        native = subprocess.run(native_args + [script], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
        if native.returncode != 0:
            raise Failure("%s: the native simulator failed with %d: %s" % (name, native.returncode,
                                                                          native.stderr.decode("utf-8", "replace")))
        if ran.returncode != native.returncode:
            failures.append("%s: brickplay-sim.exe exited with %d, the native simulator with %d" %
                            (name, ran.returncode, native.returncode))
            continue
        for kind in ("trace", "events"):
            try:
                with open(files["wine." + kind], "rb") as f:
                    got = f.read()
            except OSError as e:
                failures.append("%s: brickplay-sim.exe wrote no %s (%s)" % (name, kind, e))
                continue
            with open(files["native." + kind], "rb") as f:
                want = f.read()
            d = first_difference(want, got)
            if d:
                failures.append("%s: the %s differs from line %d on:\n  native: %s\n  wine:   %s" % ((name, kind) + d))
        for frame in sorted({f for f, _ in shots}):
            w, n = [p for f, p in shots if f == frame]
            try:
                if file_bytes(w) != file_bytes(n):
                    failures.append("%s: the shot of frame %d is not the native one byte for byte" % (name, frame))
            except OSError as e:
                failures.append("%s: the shot of frame %d cannot be read: %s" % (name, frame, e))
        print("wine.py: %s: %s" % (name, "differs" if failures and failures[-1].startswith(name) else "same"))
    end_server(prefix)
    if failures:
        raise Failure("\n".join(failures) + "\nWine's log ends:\n" + tail(log))
    print("wine.py: %d scripts give the same traces, events and shots under Wine" % len(names))


def progress_file(prefix, out, sim_exe, script):
    """The Windows file service through brickplay-sim.exe, whose EXIT saves
    the progress file: a save over a longer file keeps its tail, as the
    device's write in place does, and leaves no temporary file; a folder
    where the file goes is refused, said once, and the run goes on."""
    require_prefix(prefix)
    os.makedirs(out, exist_ok=True)
    log = os.path.join(out, "wine.log")
    failures = []

    def save(name, setup):
        root = os.path.join(out, name)
        shutil.rmtree(root, ignore_errors=True)
        os.makedirs(root)
        setup(os.path.join(root, "dazED.dat"))
        done = run(prefix, log, [sim_exe, "--no-fb", "--root", windows_path(root), windows_path(script)],
                   stderr_too=True)
        return root, done

    def longer(path):
        with open(path, "wb") as f:
            f.write("57 123".encode("utf-16-le"))
    root, done = save("longer", longer)
    with open(os.path.join(root, "dazED.dat"), "rb") as f:
        data = f.read()
    if done.returncode != 0 or data != "51 023".encode("utf-16-le"):
        failures.append("a save over 57 123 gave %r (exit %d), not 51 023" % (data, done.returncode))
    left = sorted(os.listdir(root))
    if left != ["dazED.dat"]:
        failures.append("a save left %s in the root folder" % left)

    root, done = save("folder", os.makedirs)
    said = [line for line in done.stderr.decode("utf-8", "replace").splitlines() if "progress file" in line]
    if done.returncode != 0 or len(said) != 1 or "not a plain file" not in said[0]:
        failures.append("a folder in the progress file's place gave exit %d and %r" % (done.returncode, said))
    if not os.path.isdir(os.path.join(root, "dazED.dat")) or os.listdir(os.path.join(root, "dazED.dat")):
        failures.append("the folder in the progress file's place was changed")
    end_server(prefix)
    if failures:
        raise Failure("\n".join(failures) + "\nWine's log ends:\n" + tail(log))
    print("wine.py: the progress file is saved whole over a longer one, and a folder in its place is refused")


def non_ascii_paths(prefix, out, sim_exe, script):
    """brickplay-sim.exe takes names no code page holds in every argument
    (the script, --root, --trace, --events, --shot) and in %TEMP%, writes
    the files so named and no others, and removes its temporary folder."""
    require_prefix(prefix)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    log = os.path.join(out, "wine.log")
    failures = []
    folder = os.path.join(out, "ünï")
    os.makedirs(os.path.join(folder, "Ωroot"))
    odd_script = os.path.join(folder, "é script.sim")
    shutil.copy(script, odd_script)
    # A name the code page would make ASCII of must not land on this one.
    with open(os.path.join(out, "o.txt"), "w") as f:
        f.write("kept\n")
    cases = [
        ("SCRIPT", [], None),
        ("--root", ["--root", windows_path(os.path.join(folder, "Ωroot"))], os.path.join(folder, "Ωroot", "dazED.dat")),
        ("--trace", ["--trace", windows_path(os.path.join(out, "é.json"))], os.path.join(out, "é.json")),
        ("--events", ["--events", windows_path(os.path.join(out, "Ω.txt"))], os.path.join(out, "Ω.txt")),
        ("--shot", ["--shot", "2=" + windows_path(os.path.join(out, "ü.png"))], os.path.join(out, "ü.png")),
    ]
    for name, args, made in cases:
        done = run(prefix, log, [sim_exe, "--no-fb"] + args + [windows_path(odd_script)], stderr_too=True)
        if done.returncode != 0:
            failures.append("%s: exit %d: %s" % (name, done.returncode, done.stderr.decode("utf-8", "replace").strip()[-400:]))
        elif made and (not os.path.isfile(made) or os.path.getsize(made) == 0):
            failures.append("%s: %s was not written" % (name, made))
    with open(os.path.join(out, "o.txt")) as f:
        if f.read() != "kept\n":
            failures.append("o.txt was written over")
    expected = {"o.txt", "ünï", "é.json", "Ω.txt", "ü.png", "wine.log"}
    extra = set(os.listdir(out)) - expected
    if extra:
        failures.append("files nobody asked for: %s" % sorted(extra))
    # %TEMP% is Wine's own unless a Windows program sets it.
    temp = os.path.join(out, "tëmp")
    os.makedirs(temp)
    plain_script = os.path.join(folder, "exit.sim")  # no space: cmd's quoting stays out of it
    shutil.copy(script, plain_script)
    done = run(prefix, log, ["cmd", "/c", "set TEMP=%s&& set TMP=%s&& %s --no-fb %s" %
                             (windows_path(temp), windows_path(temp), windows_path(sim_exe), windows_path(plain_script))],
               stderr_too=True)
    said = done.stderr.decode("utf-8", "replace")
    if done.returncode != 0 or "brickplay-sim-" not in said:
        failures.append("with %%TEMP%% at %s: exit %d: %s" % (temp, done.returncode, said.strip()[-400:]))
    if os.listdir(temp):
        failures.append("with %%TEMP%% at %s the temporary folder was left: %s" % (temp, os.listdir(temp)))
    end_server(prefix)
    if failures:
        raise Failure("\n".join(failures) + "\nWine's log ends:\n" + tail(log))
    print("wine.py: names beyond the code page work in every argument and in %TEMP%")


def device_names(prefix, out, sim_exe, script):
    """The names Windows keeps for devices in every folder are refused as
    outputs before the run, with exit 2, as a device is on Linux."""
    require_prefix(prefix)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    log = os.path.join(out, "wine.log")
    failures = []
    cases = [("--trace", "NUL"), ("--events", "CON"), ("--shot", "1=COM1"), ("--trace", "aux.txt"),
             ("--events", windows_path(os.path.join(out, "LPT1.json"))), ("--trace", "CONIN$"),
             ("--events", "com¹.log"), ("--trace", "Nul .txt")]
    for option, value in cases:
        done = run(prefix, log, [sim_exe, "--no-fb", option, value, windows_path(script)], stderr_too=True, cwd=out)
        said = [line for line in done.stderr.decode("utf-8", "replace").splitlines() if line.startswith("brickplay-sim:")]
        if done.returncode != 2 or not said or "is a device, not a plain file" not in said[0] or "root folder" in said[0]:
            failures.append("%s %s: exit %d, %r" % (option, value, done.returncode, said[:2]))
    left = sorted(set(os.listdir(out)) - {"wine.log"})
    if left:
        failures.append("files were made: %s" % left)
    end_server(prefix)
    if failures:
        raise Failure("\n".join(failures) + "\nWine's log ends:\n" + tail(log))
    print("wine.py: %d device names are refused before the run" % len(cases))


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "prefix":
            make_prefix(argv[2])
        elif len(argv) == 7 and argv[1] == "golden":
            golden(*argv[2:])
        elif len(argv) == 6 and argv[1] == "files":
            progress_file(*argv[2:])
        elif len(argv) == 6 and argv[1] == "paths":
            non_ascii_paths(*argv[2:])
        elif len(argv) == 6 and argv[1] == "devices":
            device_names(*argv[2:])
        else:
            print(__doc__.strip().split("\n\n")[-1], file=sys.stderr)
            return 2
    except Failure as e:
        print("wine.py: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
