#!/usr/bin/python3
"""The programs' command lines: --help, --version and what they refuse.

check_command_lines.py VERSION QEVHOST BLOCKSET QEVDB

For each program (the host, the settings program's launcher, the database
tool): -h and --help print the usage on standard output with exit status 0,
--version prints "PROGRAM VERSION" with 0; an unknown option, an option
without its value, a value the option refuses and an argument too many are
named on standard error with exit status 2, and nothing runs. The runs that
work are the session goldens' (tests/e2e, examples/).
"""
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
from findings import check, report  # noqa: E402

QEVDB_NEEDS = ["--login", "cad", "--password-file", str(ROOT / "db/sample-password.txt")]


def cases(version):
    """(program, arguments, exit status, text on standard output, texts on standard error)."""
    rows = []
    for program in ("qevhost", "Blockset", "qevdb"):
        rows += [
            (program, ["--help"], 0, f"usage: {program} ", []),
            (program, ["-h"], 0, f"usage: {program} ", []),
            (program, ["--version"], 0, f"{program} {version}\n", []),
            (program, ["--bogus"], 2, "", ["unknown option --bogus", f"usage: {program} "]),
            (program, ["--clock" if program != "qevdb" else "--login"], 2, "", ["needs"]),
        ]
    rows += [
        ("qevhost", ["--clock", "2024-13-45T09:07:02"], 2, "", ["--clock", "'2024-13-45T09:07:02'"]),
        ("qevhost", ["--drive", "FF=/tmp"], 2, "", ["--drive", "'FF=/tmp'"]),
        ("qevhost", ["--net-drive", "N=/srv=/tmp"], 2, "", ["--net-drive", "'N=/srv=/tmp'"]),
        ("qevhost", ["--server", "=/tmp"], 2, "", ["--server", "'=/tmp'"]),
        ("qevhost", ["--printer", "Office=A4:0x297"], 2, "", ["--printer", "'Office=A4:0x297'"]),
        ("qevhost", ["one.script", "two.script"], 2, "", ["unexpected argument 'two.script'"]),
        ("qevhost", ["--drawing", str(ROOT / "tests/e2e/damaged.dwg")], 2, "",
         ["cannot open the drawing", "line 8: group 10 needs a number"]),
        ("Blockset", ["--clock", "yesterday"], 2, "", ["--clock", "'yesterday'"]),
        ("qevdb", ["make", "{tmp}/x.db", "--sql", "a.sql", *QEVDB_NEEDS], 2, "", ["'make'"]),
        ("qevdb", ["create", "{tmp}/x.db", *QEVDB_NEEDS], 2, "", ["--sql FILE is missing"]),
        ("qevdb", ["create", "{tmp}/x.db", "--sql", "--login", "cad"], 2, "", ["--sql needs FILE"]),
        ("qevdb", ["create", "postgresql://127.0.0.1:1", "--sql", "a.sql", *QEVDB_NEEDS], 2, "", ["names no catalog"]),
    ]
    return rows


def main():
    version, *programs = sys.argv[1:5]
    paths = dict(zip(("qevhost", "Blockset", "qevdb"), (str(Path(p).resolve()) for p in programs)))
    with tempfile.TemporaryDirectory(prefix="qevcmd-") as tmp:
        for program, args, status, out, errs in cases(version):
            args = [a.replace("{tmp}", tmp) for a in args]
            label = f"{program} {' '.join(args)}"
            run = subprocess.run([paths[program], *args], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                                 cwd=tmp, timeout=60)
            check(run.returncode == status, f"{label}: exit {run.returncode}, not {status}; {run.stderr!r}")
            if status == 0:
                check(run.stdout.startswith(out) and not run.stderr, f"{label}: printed {run.stdout!r} {run.stderr!r}")
            else:
                check(not run.stdout, f"{label}: printed {run.stdout!r} on standard output")
                for text in errs:
                    check(text in run.stderr, f"{label}: {text!r} not on standard error: {run.stderr!r}")
        check(not any(Path(tmp).iterdir()), f"the refused runs left {sorted(p.name for p in Path(tmp).iterdir())}")
    return report()


if __name__ == "__main__":
    sys.exit(main())
