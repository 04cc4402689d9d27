"""Checks the Windows zip that scripts/package.sh makes.

    python3 zip.py ZIP VERSION OBJDUMP

It must hold exactly one folder brickplay-VERSION-windows-x86_64 with the
three programs, the README for Windows players and the licence note. The
programs are x86-64 Windows programs that need no DLL beyond those every Windows 10
has (the C++ runtime is linked in), and the licence note carries the
notices of the runtime linked in.
"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

# DLLs of Windows itself (and of Wine), which a portable zip may rely on.
SYSTEM_DLLS = {
    "kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "winmm.dll", "shell32.dll", "ole32.dll",
    "advapi32.dll", "imm32.dll", "shcore.dll",
}


def check(zip_path, version, objdump):
    folder = "brickplay-%s-windows-x86_64" % version
    if os.path.basename(zip_path) != folder + ".zip":
        return "%s: the zip should be named %s.zip" % (zip_path, folder)
    programs = ["brickplay.exe", "brickplay-replay.exe", "brickplay-sim.exe"]
    want = sorted("%s/%s" % (folder, n) for n in programs + ["README.txt", "COPYRIGHT.txt"])
    with zipfile.ZipFile(zip_path) as z:
        bad = z.testzip()
        if bad:
            return "%s: %s is damaged" % (zip_path, bad)
        names = sorted(i.filename for i in z.infolist() if not i.filename.endswith("/"))
        if names != want:
            return "%s holds %s, not %s" % (zip_path, names, want)
        readme = z.read(folder + "/README.txt").decode("utf-8")
        notice = z.read(folder + "/COPYRIGHT.txt").decode("utf-8")
        with tempfile.TemporaryDirectory() as tmp:
            for n in programs:
                path = z.extract("%s/%s" % (folder, n), tmp)
                out = subprocess.run([objdump, "-p", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     universal_newlines=True)
                if out.returncode != 0 or "file format pei-x86-64" not in out.stdout:
                    return "%s is not an x86-64 Windows program: %s" % (n, out.stdout[-300:])
                dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", out.stdout)}
                if not dlls:
                    return "%s imports no DLL at all; objdump's listing cannot be read" % n
                extra = sorted(dlls - SYSTEM_DLLS)
                if extra:
                    return "%s needs DLLs that Windows does not have: %s" % (n, ", ".join(extra))
    for text in ("BrickPlay %s" % version, "brickplay.exe", r"%APPDATA%\BrickPlay\dazED.dat"):
        if text not in readme:
            return "README.txt does not say %r" % text
    for text in ("the BrickPlay authors", "mingw-w64", "GCC RUNTIME LIBRARY EXCEPTION"):
        if text.lower() not in notice.lower():
            return "COPYRIGHT.txt does not carry %r" % text
    return ""


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    problem = check(*argv[1:])
    if problem:
        print("zip.py: %s" % problem, file=sys.stderr)
        return 1
    print("zip.py: %s holds the programs, the README and the licence note" % argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
