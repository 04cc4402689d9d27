#!/usr/bin/python3
"""The picture of the libraries and programs and who links whom, drawn from
the build itself, for docs/ARCHITECTURE.md.

  python3 scripts/architecture.py           writes docs/architecture.dot and,
                                            with Graphviz's dot, docs/architecture.svg
  python3 scripts/architecture.py --check   fails when the committed picture's
                                            links are not the build's (a test)

The build is configured afresh in a temporary folder as players build it,
without the tests and the benchmarks (one configuration per host, as each
host is a build of its own: the desktop's here), and CMake's --graphviz
lists its targets and links. Only the links are compared, so the layout
Graphviz picks may change without failing the check.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
dot_file = os.path.join(root, "docs", "architecture.dot")
svg_file = os.path.join(root, "docs", "architecture.svg")

# What each target is, for the picture's colours: the game, the device
# stand-in, the services hosts share, the hosts and programs, other libraries.
kinds = [
    ("game", "#f4d58d"),
    ("device|headless|device_one_copy|output|embed", "#b5d99c"),
    ("hostcore|sound|trace|session|replay|replay_window|simulator", "#9cc3e6"),
    ("desktop_host|brickplay|brickplay-sim|brickplay-replay|embed_icon|viewer", "#e6a8a8"),
]


def build_links():
    """The (from, to) links of the build's targets, by name."""
    with tempfile.TemporaryDirectory(prefix="brickplay-graph-") as folder:
        # Only the project's own targets and the libraries they link; no
        # per-target files.
        with open(os.path.join(folder, "CMakeGraphVizOptions.cmake"), "w") as options:
            options.write("set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\n"
                          "set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n"
                          "set(GRAPHVIZ_CUSTOM_TARGETS FALSE)\n")
        graph = os.path.join(folder, "graph.dot")
        run = subprocess.run(["cmake", "-S", root, "-B", folder, "-DBRICKPLAY_TESTS=OFF", "-DBRICKPLAY_BENCH=OFF",
                              "-DCMAKE_BUILD_TYPE=Release", "--graphviz=" + graph],
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("architecture: cmake could not configure the build:\n" + run.stdout + run.stderr)
        text = open(graph).read()
    names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', text))
    links = set()
    for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', text):
        links.add((names[a], names[b]))
    return links


def picture_links(path):
    """The links drawn in a committed picture: the dot file's edges, or the
    SVG's edge titles (Graphviz names each edge 'from->to')."""
    text = open(path).read()
    if path.endswith(".svg"):
        titles = re.findall(r"<title>(.*?)</title>", text)
        edges = [t.replace("&#45;", "-").replace("&gt;", ">").split("->") for t in titles if "&#45;&gt;" in t]
        return {(a, b) for a, b in edges}
    return set(re.findall(r'^\s*"([^"]+)" -> "([^"]+)"', text, re.M))


def write_dot(links):
    nodes = sorted({n for link in links for n in link})
    lines = ["// Made by scripts/architecture.py from the build's own graph; do not edit.",
             'digraph "BrickPlay" {',
             '  rankdir = "BT";',
             '  node [ shape = box, style = "rounded,filled", fontname = "DejaVu Sans", fontsize = 11, fillcolor = "#dddddd" ];',
             '  edge [ color = "#555555" ];']
    for n in nodes:
        colour = next((c for pattern, c in kinds if re.fullmatch(pattern, n)), None)
        shape = ', shape = ellipse' if n.startswith("brickplay") or n in ("embed", "embed_icon") else ""
        fill = ', fillcolor = "%s"' % colour if colour else ""
        lines.append('  "%s" [ label = "%s"%s%s ];' % (n, n, fill, shape))
    for a, b in sorted(links):
        lines.append('  "%s" -> "%s";' % (a, b))
    lines.append("}")
    with open(dot_file, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    links = build_links()
    if "--check" in sys.argv[1:]:
        status = 0
        for path in (dot_file, svg_file):
            drawn = picture_links(path)
            if drawn != links:
                status = 1
                print("%s does not show the build's links (python3 scripts/architecture.py draws it again):"
                      % os.path.relpath(path, root))
                for a, b in sorted(links - drawn):
                    print("  missing: %s -> %s" % (a, b))
                for a, b in sorted(drawn - links):
                    print("  gone:    %s -> %s" % (a, b))
        if status == 0:
            print("architecture: the picture shows the build's %d links" % len(links))
        return status
    if not shutil.which("dot"):
        sys.exit("architecture: dot is not installed (Debian package graphviz, scripts/packages/docs.list)")
    write_dot(links)
    subprocess.run(["dot", "-Tsvg", "-o", svg_file, dot_file], check=True)
    print("architecture: wrote %s and %s" % (os.path.relpath(dot_file, root), os.path.relpath(svg_file, root)))
    return 0


sys.exit(main())
