#!/usr/bin/python3
"""The plug-in cannot include the stand-in's test and host controls (sim/),
nor a module's inner interface for the stand-in's other modules (inner/).

Compiles one-line sources with the include folders the plug-in's objects get
from the build: each control header must be missing, while a header of the
API the plug-in uses must be found (so a failure is really the fence).

usage: check_plugin_includes.py COMPILER DIR:DIR:...
"""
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


API = ["arx/aced.h", "afx/afx.h", "ado/ADOKit.h", "win/windows.h"]


def compiles(compiler, dirs, header):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "probe.cpp")
        with open(src, "w") as f:
            f.write('#include "%s"\n' % header)
        args = [compiler, "-std=c++20", "-fsyntax-only", src] + ["-I" + d for d in dirs]
        r = subprocess.run(args, capture_output=True, text=True)
        return r.returncode == 0, r.stderr


def main():
    compiler, dirs = sys.argv[1], [d for d in sys.argv[2].split(":") if d]
    failed = False
    for header in API:
        ok, err = compiles(compiler, dirs, header)
        if not ok:
            print("the plug-in cannot include its API header %s:\n%s" % (header, err))
            failed = True
    controls = control_headers()
    if len(controls) < 10:
        print("found only %d control headers under %s" % (len(controls), PLATFORM))
        failed = True
    for header in controls:
        ok, err = compiles(compiler, dirs, header)
        if ok or "No such file" not in err and "not found" not in err:
            print("the plug-in can include the control header %s" % header + ("" if ok else ":\n" + err))
            failed = True
        else:
            print("refused as it should be: %s" % header)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
