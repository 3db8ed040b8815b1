#!/usr/bin/python3
"""No library of the plug-in can include a header of a library it does not link.

Each plug-in library's include folders, as the build gives them, hold its
own folder and those of the libraries it links. With them, every header of
the library finds all that it includes, and every header of a library it
does not link (one above it) is not found: an upward include does not
compile. (Preprocessing is enough to tell: the build compiles the rest.)

usage: check_plugin_layers.py COMPILER NAME=FOLDER=DIR:DIR:... ...
(the libraries lowest first)
"""
import concurrent.futures
import os
import subprocess
import sys
import tempfile


def preprocess_probe(compiler, dirs, header):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "probe.cpp")
        with open(src, "w") as f:
            f.write('#include "%s"\n' % header)
        args = [compiler, "-std=c++20", "-E", "-o", os.devnull, src] + ["-I" + d for d in dirs]
        r = subprocess.run(args, capture_output=True, text=True)
        return r.returncode == 0, r.stderr


def not_found(header, err):
    # The probe's own include is the one missing, not one inside the header.
    return "%s: No such file" % header in err or "'%s' file not found" % header in err


def headers_of(folder):
    return sorted(f for f in os.listdir(folder) if f.endswith(".h"))


def main():
    compiler = sys.argv[1]
    libraries = []
    for arg in sys.argv[2:]:
        name, folder, dirs = arg.split("=", 2)
        libraries.append((name, os.path.realpath(folder), [os.path.realpath(d) for d in dirs.split(":") if d]))

    checks = []  # (library, dirs, header, must be found)
    for name, folder, dirs in libraries:
        for header in headers_of(folder):
            checks.append((name, dirs, header, True))
        for other, other_folder, _ in libraries:
            if other_folder not in dirs:
                for header in headers_of(other_folder):
                    checks.append((name, dirs, header, False))
    if not any(not must for *_, must in checks):
        print("no library is kept from another: the layers were not passed")
        return 1

    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        results = pool.map(lambda c: preprocess_probe(compiler, c[1], c[2]), checks)
        for (name, _, header, must), (ok, err) in zip(checks, results):
            if must and not ok:
                print("%s cannot include its own header %s:\n%s" % (name, header, err))
                failed = True
            elif not must and (ok or not not_found(header, err)):
                print("%s reaches %s of a library it does not link" % (name, header) + ("" if ok else ":\n" + err))
                failed = True
    refused = sum(1 for *_, must in checks if not must)
    print("%d headers are found in their own library; %d includes across the layers are refused"
          % (len(checks) - refused, refused))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
