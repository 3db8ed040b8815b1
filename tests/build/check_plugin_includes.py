#!/usr/bin/python3
"""The plug-in cannot include the stand-in's test and host controls (sim/),
nor a module's inner interface for the stand-in's other modules (inner/);
the stand-in's modules built on the drawing database (drawing files, plots)
reach its inner interface but not its controls.

Compiles one-line sources with the include folders the plug-in's objects (or
the module's, with --module) get from the build: each fenced header must be
missing, while a header of the API it uses must be found (so a failure is
really the fence).

usage: check_plugin_includes.py COMPILER DIR:DIR:... [--module NAME]
"""
import concurrent.futures
import os
import subprocess
import sys
import tempfile
from pathlib import Path

PLATFORM = Path(__file__).resolve().parent.parent.parent / "platform"


def control_headers():
    """Every header of the stand-in's controls and inner interfaces, as a
    program includes it: each module's sim/ and inner/ folder and the host's
    own API, found in the tree so that a new header there is fenced off
    without being listed here."""
    found = []
    folders = sorted(PLATFORM.glob("*/sim")) + sorted(PLATFORM.glob("*/inner")) + [PLATFORM / "host" / "include"]
    for folder in folders:
        found += sorted(str(h.relative_to(folder)) for h in folder.rglob("*.h"))
    return found


def database_controls():
    """The drawing database's controls and the host's API, which only the
    host, the tools and the tests include."""
    found = []
    for folder in (PLATFORM / "arx" / "sim", PLATFORM / "host" / "include"):
        found += sorted(str(h.relative_to(folder)) for h in folder.rglob("*.h"))
    return found


def database_inner():
    folder = PLATFORM / "arx" / "inner"
    return sorted(str(h.relative_to(folder)) for h in folder.rglob("*.h"))


API = ["arx/aced.h", "afx/afx.h", "ado/ADOKit.h", "win/windows.h"]
MODULE_API = ["arx/aced.h", "afx/afx.h", "win/windows.h"]


def compiles(compiler, dirs, header):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "probe.cpp")
        with open(src, "w") as f:
            f.write('#include "%s"\n' % header)
        # Preprocessing is enough to find a header or miss it.
        args = [compiler, "-std=c++20", "-E", "-o", os.devnull, src] + ["-I" + d for d in dirs]
        r = subprocess.run(args, capture_output=True, text=True)
        return r.returncode == 0, r.stderr


def main():
    compiler, dirs = sys.argv[1], [d for d in sys.argv[2].split(":") if d]
    module = sys.argv[4] if sys.argv[3:4] == ["--module"] and len(sys.argv) > 4 else None
    who = module or "the plug-in"
    failed = False
    pool = concurrent.futures.ThreadPoolExecutor(4)
    api = (MODULE_API + database_inner()) if module else API
    for header, (ok, err) in zip(api, pool.map(lambda h: compiles(compiler, dirs, h), api)):
        if not ok:
            print("%s cannot include its API header %s:\n%s" % (who, header, err))
            failed = True
    controls = database_controls() if module else control_headers()
    if len(controls) < (5 if module else 10):
        print("found only %d control headers under %s" % (len(controls), PLATFORM))
        failed = True
    for header, (ok, err) in zip(controls, pool.map(lambda h: compiles(compiler, dirs, h), controls)):
        if ok or "No such file" not in err and "not found" not in err:
            print("%s can include the control header %s" % (who, header) + ("" if ok else ":\n" + err))
            failed = True
        else:
            print("refused as it should be: %s" % header)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
