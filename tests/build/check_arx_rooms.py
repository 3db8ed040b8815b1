#!/usr/bin/python3
"""The drawing API's folders include nothing above them, and the drawing
database knows no windows.

platform/arx/src holds a folder (a room) per concern, lowest first: geometry,
the database, its entities, the editor and session, plot. A header belongs to
the room that implements it: a room's own headers to their folder, and each
header of the module's API, inner interface and controls (include/arx,
inner/arxinner, sim/arx) to the lowest room whose compiled code defines what
it declares (so session.h is the editor's, whichever folder it stands in).
Each source and header of a room is preprocessed with every include folder of
the stand-in, and what it reaches is checked:
- no header of a room above its own, whether a room's own header, the inner
  interface or a control, through any chain of includes;
- no header of the API implemented above it included directly (the API's
  headers include each other as the programs expect, so what one of them
  brings along is not held against the room);
- for geometry, the database and the entities, and for the session they ask
  for documents and contexts (editor/session.cpp), nothing of the window
  system (afx beyond its text type, CString.h, and the formatting it uses).

usage: check_arx_rooms.py COMPILER OBJECT:OBJECT:...   (the objects of qev_arx)
"""
import concurrent.futures
import os
import subprocess
import sys
from pathlib import Path

import clang.cindex as ci

PLATFORM = Path(__file__).resolve().parent.parent.parent / "platform"
ARX = PLATFORM / "arx"
SRC = ARX / "src"
ROOMS = ["geometry", "database", "entities", "editor", "plot"]
WINDOWLESS = {"geometry", "database", "entities", "editor/session.cpp"}
AFX_WITHOUT_WINDOWS = {PLATFORM / "afx" / "include" / "afx" / name for name in ("CString.h", "format.h")}
MODULE_HEADERS = [ARX / "include" / "arx", ARX / "inner" / "arxinner", ARX / "sim" / "arx"]
LIBCLANG = "/usr/lib/llvm-14/lib/libclang.so.1"
DECLARATIONS = {ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD, ci.CursorKind.CONSTRUCTOR,
                ci.CursorKind.DESTRUCTOR, ci.CursorKind.CONVERSION_FUNCTION, ci.CursorKind.VAR_DECL}


def include_dirs():
    return (sorted(PLATFORM.glob("*/include")) + sorted(PLATFORM.glob("*/inner")) + sorted(PLATFORM.glob("*/sim"))
            + [SRC / room for room in ROOMS])


def room_of_object(path):
    """The room of a compiled source of qev_arx (None for the module's own
    start-up files beside the rooms)."""
    parts = Path(path).parts
    if "src" not in parts:
        return None
    rest = parts[len(parts) - parts[::-1].index("src"):]
    return rest[0] if len(rest) > 1 and rest[0] in ROOMS else None


def defined_symbols(obj):
    """The symbols an object file defines for others (weak ones, the inline
    functions and templates every user compiles, aside)."""
    r = subprocess.run(["nm", "--defined-only", obj], capture_output=True, text=True, check=True)
    return {line.split()[2] for line in r.stdout.splitlines()
            if len(line.split()) == 3 and line.split()[1] in "TDBRGS"}


def declared_symbols(dirs):
    """For each header of the module's API, inner interface and controls, the
    symbols of the functions and variables it declares without defining."""
    ci.Config.set_library_file(LIBCLANG)
    headers = sorted(h for folder in MODULE_HEADERS for h in folder.glob("*.h"))
    source = "".join('#include "%s"\n' % h for h in headers)
    tu = ci.Index.create().parse("rooms_probe.cpp", args=["-x", "c++", "-std=c++20"] + ["-I" + str(d) for d in dirs],
                                 unsaved_files=[("rooms_probe.cpp", source)])
    errors = [str(d) for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    if errors:
        raise RuntimeError("the module's headers do not compile together:\n" + "\n".join(errors[:10]))
    wanted = {str(h) for h in headers}
    found = {Path(h): set() for h in headers}

    def walk(cursor):
        for c in cursor.get_children():
            f = c.location.file
            if f is None or os.path.realpath(f.name) not in wanted:
                continue
            if c.kind in DECLARATIONS and not (c.kind != ci.CursorKind.VAR_DECL and c.is_definition()):
                if c.mangled_name:
                    found[Path(os.path.realpath(f.name))].add(c.mangled_name)
            elif c.kind in (ci.CursorKind.NAMESPACE, ci.CursorKind.CLASS_DECL, ci.CursorKind.STRUCT_DECL):
                walk(c)

    walk(tu.cursor)
    return found


def header_rooms(dirs, objects):
    """Each module header's room: the lowest that defines what it declares."""
    defined = {room: set() for room in ROOMS}
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        rooms = [room_of_object(o) for o in objects]
        for room, symbols in zip(rooms, pool.map(defined_symbols, objects)):
            if room:
                defined[room] |= symbols
    out = {}
    for header, symbols in declared_symbols(dirs).items():
        implementing = [room for room in ROOMS if symbols & defined[room]]
        if implementing:
            out[header] = implementing[0]
    return out


def reached(compiler, dirs, path):
    """The files of the tree that `path` includes, directly or not."""
    args = [compiler, "-std=c++20", "-MM", "-MG", "-x", "c++", str(path)] + ["-I" + str(d) for d in dirs]
    r = subprocess.run(args, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("%s: %s" % (path, r.stderr))
    words = r.stdout.replace("\\\n", " ").split()[1:]
    return {Path(os.path.realpath(w)) for w in words} - {path.resolve()}


def room_of_header(h, rooms):
    if h.is_relative_to(SRC) and len(h.relative_to(SRC).parts) > 1 and h.relative_to(SRC).parts[0] in ROOMS:
        return h.relative_to(SRC).parts[0]
    return rooms.get(h)


def direct_includes(path, dirs):
    """The files `path` names in its own #include lines, as found on the include folders."""
    found = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        words = line.split('"')
        if line.lstrip().startswith("#include") and len(words) >= 3:
            for d in [path.parent] + list(dirs):
                if (d / words[1]).is_file():
                    found.add(Path(os.path.realpath(d / words[1])))
                    break
    return found


def faults(room, path, headers, direct, rooms):
    level = ROOMS.index(room)
    api = ARX / "include"
    for h in sorted(headers):
        other = room_of_header(h, rooms)
        if h.is_relative_to(api) and h not in direct:
            continue
        if other and ROOMS.index(other) > level:
            yield "%s includes %s, which %s implements, a room above it" % (
                path.relative_to(PLATFORM), h.relative_to(PLATFORM), other)
    windows = sorted(str(h.relative_to(PLATFORM)) for h in headers
                     if h.is_relative_to(PLATFORM / "afx") and h not in AFX_WITHOUT_WINDOWS)
    if windows and (room in WINDOWLESS or "%s/%s" % (room, path.name) in WINDOWLESS):
        yield "%s reaches the window system: %s" % (path.relative_to(PLATFORM), ", ".join(windows))


def main():
    compiler, objects = sys.argv[1], [o for o in sys.argv[2].split(":") if o]
    dirs = include_dirs()
    files = [(room, f) for room in ROOMS for f in sorted((SRC / room).iterdir()) if f.suffix in (".cpp", ".h")]
    if any(not (SRC / room).is_dir() for room in ROOMS) or len(files) < 20:
        print("the folders %s of %s are not all there" % (", ".join(ROOMS), SRC))
        return 1
    rooms = header_rooms(dirs, objects)
    if len({r for r in rooms.values()}) < 3:
        print("the module's headers were not found implemented in its rooms (objects: %d)" % len(objects))
        return 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        found = list(pool.map(lambda rf: reached(compiler, dirs, rf[1]), files))
    problems = [p for (room, f), headers in zip(files, found)
                for p in faults(room, f, headers, direct_includes(f, dirs), rooms)]
    for p in problems:
        print(p)
    if not problems:
        for header, room in sorted(rooms.items()):
            print("%s: %s" % (header.relative_to(PLATFORM), room))
        print("%d files of %s include nothing above their room; %s reach no window"
              % (len(files), ", ".join(ROOMS), ", ".join(sorted(WINDOWLESS))))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
