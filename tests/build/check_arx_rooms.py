#!/usr/bin/python3
"""The drawing API's folders include nothing above them, and the drawing
database knows no windows.

platform/arx/src holds a folder per concern, lowest first: geometry, the
database, its entities, the editor and session, plot. Each source and header
of a folder is preprocessed with every include folder of the stand-in, and
what it reaches, through any chain of includes, is checked:
- no header of a folder above its own;
- for geometry, the database and the entities, and for the session they ask
  for documents and contexts (editor/session.cpp), nothing of the window
  system (afx beyond its text type, CString.h, and the formatting it uses).

usage: check_arx_rooms.py COMPILER
"""
import concurrent.futures
import os
import subprocess
import sys
from pathlib import Path

PLATFORM = Path(__file__).resolve().parent.parent.parent / "platform"
SRC = PLATFORM / "arx" / "src"
ROOMS = ["geometry", "database", "entities", "editor", "plot"]
WINDOWLESS = {"geometry", "database", "entities", "editor/session.cpp"}
AFX_WITHOUT_WINDOWS = {PLATFORM / "afx" / "include" / "afx" / name for name in ("CString.h", "format.h")}


def include_dirs():
    return sorted(PLATFORM.glob("*/include")) + sorted(PLATFORM.glob("*/inner")) + sorted(PLATFORM.glob("*/sim")) + [SRC / room for room in ROOMS]


def reached(compiler, dirs, path):
    """The files of the tree that `path` includes, directly or not."""
    args = [compiler, "-std=c++20", "-MM", "-MG", "-x", "c++", str(path)] + ["-I" + str(d) for d in dirs]
    r = subprocess.run(args, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("%s: %s" % (path, r.stderr))
    words = r.stdout.replace("\\\n", " ").split()[1:]
    return {Path(os.path.realpath(w)) for w in words} - {path.resolve()}


def faults(room, path, headers):
    level = ROOMS.index(room)
    for h in sorted(headers):
        if h.is_relative_to(SRC) and len(h.relative_to(SRC).parts) > 1:
            other = h.relative_to(SRC).parts[0]
            if other in ROOMS and ROOMS.index(other) > level:
                yield "%s includes %s of %s, a folder above it" % (path.relative_to(PLATFORM), h.name, other)
    windows = sorted(str(h.relative_to(PLATFORM)) for h in headers
                     if h.is_relative_to(PLATFORM / "afx") and h not in AFX_WITHOUT_WINDOWS)
    if windows and (room in WINDOWLESS or "%s/%s" % (room, path.name) in WINDOWLESS):
        yield "%s reaches the window system: %s" % (path.relative_to(PLATFORM), ", ".join(windows))


def main():
    compiler = sys.argv[1]
    dirs = include_dirs()
    files = [(room, f) for room in ROOMS for f in sorted((SRC / room).iterdir()) if f.suffix in (".cpp", ".h")]
    if any(not (SRC / room).is_dir() for room in ROOMS) or len(files) < 20:
        print("the folders %s of %s are not all there" % (", ".join(ROOMS), SRC))
        return 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        found = list(pool.map(lambda rf: reached(compiler, dirs, rf[1]), files))
    problems = [p for (room, f), headers in zip(files, found) for p in faults(room, f, headers)]
    for p in problems:
        print(p)
    if not problems:
        print("%d files of %s include nothing above their folder; %s reach no window"
              % (len(files), ", ".join(ROOMS), ", ".join(sorted(WINDOWLESS))))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
