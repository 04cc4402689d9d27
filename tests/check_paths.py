#!/usr/bin/python3
"""Every file or folder a comment or a document names exists.

The comments of the sources, scripts and build files and the Markdown
documents name files of the tree (trace/trace.cpp, hosts/browser/site/);
after a move such a name goes stale quietly. A name is read as a path when
it has a folder and a file name with a known ending, or ends in a slash.
It holds when it exists from the repository's root, from the folder of the
file that names it or from any folder above that one; names of what a build
makes, of installed places and of a user's files are not the tree's.

  check_paths.py [REPOSITORY]
"""
import os
import re
import subprocess
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
endings = ("cpp|h|inc|py|sh|mjs|js|cmake|txt|md|html|css|json|list|rc|bmp|png|sim|in|trace|"
           "supp|webmanifest|dict|svg|dot")
# A path: at least one folder, then a file with one of the endings, or a
# folder ending in a slash; not inside a longer word, a URL or an option.
path = re.compile(r"(?<![\w./$~:@-])((?:[A-Za-z0-9_][\w.-]*/)+(?:[\w.-]*\.(?:%s)\b|(?=\s|$|[`'\"),;:])))"
                  % endings)
# Places outside the tree: build folders, installed and user places,
# files a test makes in its own folder.
outside = re.compile(r"^(build[\w-]*|usr|etc|tmp|proc|dev|home|share|bin|lib|include|node_modules|"
                     r"\.local|\.config|AppData|Roaming|debian|DEBIAN|x86_64-linux-gnu|"
                     r"CMakeFiles|hicolor|icons/hicolor|applications|metainfo|man\d?|games)/")


def comments(name, text):
    """The comment text of one file, line by line (all of a Markdown file)."""
    ending = name.rsplit(".", 1)[-1]
    base = os.path.basename(name)
    lines = text.split("\n")
    if ending == "md":
        return list(enumerate(lines, 1))
    if ending in ("cpp", "h", "inc", "mjs", "js", "rc", "css"):
        marker = re.compile(r"//(.*)|/\*(.*)")
    elif ending in ("py", "sh", "cmake", "list", "txt", "supp", "in") or base == "CMakeLists.txt":
        marker = re.compile(r"#(.*)")
    else:
        return []
    found = []
    in_block = False
    for number, line in enumerate(lines, 1):
        if in_block:
            found.append((number, line))
            in_block = "*/" not in line
            continue
        m = marker.search(line)
        if not m:
            continue
        # A marker inside a string literal ("http://", "#include") is no comment.
        before = line[:m.start()]
        if before.count('"') % 2 or before.count("'") % 2 and ending != "md":
            continue
        found.append((number, m.group(0)))
        in_block = m.group(0).startswith("/*") and "*/" not in m.group(0)
    return found


def exists(name, target):
    target = target.rstrip("/")
    folder = os.path.dirname(name)
    while True:
        if os.path.exists(os.path.join(root, folder, target)):
            return True
        if not folder:
            break
        folder = os.path.dirname(folder)
    # A name whose first folder is a top folder of the tree must be there; a shorter one, as
    # a folder's table names its parts (site/audio.js under hosts/browser/),
    # must end a path of the tree.
    if target.split("/")[0] in top:
        return False
    return any(p == target or p.endswith("/" + target) for p in paths)


try:
    files = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True).stdout.split()
except (OSError, subprocess.CalledProcessError):
    # A tree without its history (an unpacked source archive): every file in it.
    files = [os.path.relpath(os.path.join(d, f), root) for d, _, names in os.walk(root)
             if not os.path.relpath(d, root).startswith(("build", ".git")) for f in names]
top = {f.split("/")[0] for f in files if "/" in f}
paths = set(files)
for f in files:
    while "/" in f:
        f = os.path.dirname(f)
        paths.add(f)
stale = []
checked = 0
for name in files:
    if name.startswith(("fuzz/corpus/", "tests/golden/")) or "package-lock" in name:
        continue
    try:
        text = open(os.path.join(root, name), encoding="utf-8").read()
    except (UnicodeDecodeError, FileNotFoundError, IsADirectoryError):
        continue
    for number, comment in comments(name, text):
        for m in path.finditer(comment):
            target = m.group(1)
            # A pattern or a placeholder (NAME.list, brickplay-N.png) names no one file.
            if outside.match(target) or "*" in target or re.search(r"(^|[/_-])(N|NAME|LIST|VERSION|ARCH)\b", target):
                continue
            checked += 1
            if not exists(name, target):
                stale.append("%s:%d: %s" % (name, number, target))
if stale:
    print("comments or documents naming files that do not exist:")
    print("\n".join(stale))
    sys.exit(1)
print("check_paths: the %d names of files in comments and documents exist" % checked)
