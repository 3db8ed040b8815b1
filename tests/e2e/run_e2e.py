#!/usr/bin/python3
"""Runs session scripts through qevhost and compares each transcript exactly.

NAME.golden beside NAME.script is the whole expected transcript, with the
volatile parts normalised (see normalise()). A missing, repeated, changed or
reordered line fails. After an intended change, write the goldens anew and
review the difference before committing it:

    tests/e2e/run_e2e.py --update                   # every session, build/ as built
    tests/e2e/run_e2e.py --update examples/x.script # one session

Every session runs a plug-in folder of its own ({tmp}/plugin: the shipped
files of support/ and the built module) with the clock pinned, and a session
that names the sample database ({build}/data/ShopServer) gets a copy of it,
so no session changes what a later one starts from.

What the session leaves behind is checked too: NAME.outputs beside the
script is the golden summary of every drawing it saved, every workbook it
wrote, the lines it changed in the plug-in's ini files and the rows it added
to or removed from the sample database (tests/support/outputs.py); --update
writes it with the transcript.

NAME.expect beside NAME.script says how to run it and what else must hold:
  args: ...        extra qevhost arguments ({dir} is the script's folder,
                   {tmp} a fresh temporary folder, {build} the build folder)
  exit: N          the expected exit status (default 0)
  sandbox:         run in a fresh folder that holds `examples` (the project's
                   examples, linked) and an empty `out`, as the main job's
                   sessions expect of the project's root
  readonly: NAME   the copy of the plug-in folder's file NAME is read-only
  stderr: TEXT     TEXT must appear on standard error
  absent: TEXT     TEXT must not appear in the transcript
  any other line   must appear in the transcript, in this order (the lines
                   that matter most, kept also when a golden is rewritten)

With --postgres a session that names the sample database runs against a
PostgreSQL server instead (QEV_TEST_PG_ADMIN and QEV_TEST_PG_ADDRESS, as
tests/db/pg_cluster.py sets them), on a QevShop made afresh there from the
same sample data by qevdb; its transcript must equal the same golden one.
"""
import argparse
import os
import difflib
import shlex
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
import outputs  # noqa: E402
import qevrun  # noqa: E402


def windows_form(linux_path):
    """The stand-in shows a Linux path as drive Z:."""
    return "Z:" + str(linux_path).replace("/", "\\")


def normalise(text, places):
    """Replaces the folders that differ from run to run or machine to machine
    (the temporary folder, the build folder, the source tree) by their names,
    in both their Linux and their Windows form."""
    text = text.replace("\r\n", "\n")
    for path, name in sorted(places.items(), key=lambda p: -len(p[0])):
        for form in (windows_form(path), path):
            text = text.replace(form, name)
    return text


SAMPLE_SERVER = "ShopServer={build}/data/ShopServer"


def read_expect(script, host, tmp, server):
    """The run's settings from NAME.expect; SERVER stands for the sample
    database's folder in the arguments."""
    spec = {"args": [], "code": 0, "wanted": [], "stderr": [], "absent": [], "cwd": None, "readonly": []}
    expect = script.with_suffix(".expect")
    if not expect.exists():
        return spec
    build = str(Path(host).resolve().parent.parent)
    for raw in expect.read_text(encoding="utf-8").splitlines():
        if raw.startswith("args:"):
            line = raw[5:]
            if SAMPLE_SERVER in line:
                line = line.replace(SAMPLE_SERVER, "ShopServer=" + str(server()))
            spec["args"] += [a.replace("{dir}", str(script.parent)).replace("{tmp}", tmp).replace("{build}", build)
                             for a in shlex.split(line)]
        elif raw.startswith("sandbox:"):
            spec["cwd"] = tmp
            (Path(tmp) / "examples").symlink_to(ROOT / "examples")
            (Path(tmp) / "out").mkdir()
        elif raw.startswith("readonly:"):
            spec["readonly"].append(raw[9:].strip())
        elif raw.startswith("exit:"):
            spec["code"] = int(raw[5:])
        elif raw.startswith("stderr:"):
            spec["stderr"].append(raw[7:].strip())
        elif raw.startswith("absent:"):
            spec["absent"].append(raw[7:].strip())
        elif raw.strip():
            spec["wanted"].append(raw.strip())
    return spec


def postgres_sample(host):
    """Makes QevShop afresh on the test server; the server's address."""
    address = os.environ["QEV_TEST_PG_ADDRESS"]
    qevdb = Path(host).resolve().parent / "qevdb"
    subprocess.run([str(qevdb), "create", f"{address}/QevShop", "--replace", "--admin", os.environ["QEV_TEST_PG_ADMIN"],
                    "--sql", str(ROOT / "db/postgresql/schema.sql"), str(ROOT / "db/sample-data.sql"),
                    "--procedure", *sorted(str(p) for p in (ROOT / "db/postgresql/procedures").glob("*.sql")),
                    "--login", "cad", "--password-file", str(ROOT / "db/sample-password.txt")], check=True)
    return address


def session_outputs(tmp, build, postgres):
    """The summary of what the session left in TMP (see outputs.py); the
    database section only for the SQLite sample, whose copy is in TMP."""
    tmp = Path(tmp)
    lines = []
    files = []
    for folder, dirs, names in os.walk(tmp):
        dirs[:] = sorted(d for d in dirs if Path(folder, d) not in (tmp / "examples", tmp / "plugin"))
        files += [Path(folder, n) for n in sorted(names)]
    for f in files:
        rel = f.relative_to(tmp).as_posix()
        try:
            if f.suffix.lower() == ".dxf":
                lines += [f"== drawing {rel}"] + outputs.drawing_summary(f)
            elif f.suffix.lower() == ".xlsx":
                lines += [f"== workbook {rel}"] + outputs.workbook_summary(f)
        except Exception as e:  # noqa: BLE001 - a file the other program cannot read is the finding
            lines += [f"unreadable: {type(e).__name__}: {e}"]
    for ini in sorted((tmp / "plugin").glob("*.ini")):
        changed = outputs.ini_changes(ROOT / "support" / ini.name, ini)
        if changed:
            lines += [f"== ini plugin/{ini.name}"] + changed
    database = tmp / "ShopServer" / "QevShop.db"
    if not postgres and database.exists():
        changed = outputs.database_changes(Path(build) / "data" / "ShopServer" / "QevShop.db", database)
        if changed:
            lines += ["== database QevShop"] + changed
    return "".join(line + "\n" for line in lines)


def without_database(text):
    """The summary without its database section, which only the SQLite run
    of a session writes."""
    kept, skipping = [], False
    for line in text.splitlines(keepends=True):
        if line.startswith("== "):
            skipping = line.startswith("== database ")
        if not skipping:
            kept.append(line)
    return "".join(kept)


def compare(golden, actual, update, what, script, problems, required, view=lambda text: text):
    """Compares ACTUAL with the GOLDEN file as VIEW shows it, or writes it
    when updating. A golden that is not REQUIRED stands for nothing when it
    is missing."""
    rel = golden.relative_to(ROOT) if golden.is_relative_to(ROOT) else golden
    expected = view(golden.read_text(encoding="utf-8")) if golden.exists() else None
    if update:
        if not actual and not required:
            if golden.exists():
                golden.unlink()
                print(f"removed {rel}")
        elif expected != actual:
            golden.write_text(actual, encoding="utf-8")
            print(f"wrote {rel}")
    elif expected is None and (required or actual):
        problems.append(f"no golden {what} {rel}: make it with tests/e2e/run_e2e.py --update {script.name}"
                        " and review it")
    elif (expected or "") != actual:
        diff = difflib.unified_diff((expected or "").splitlines(keepends=True), actual.splitlines(keepends=True),
                                    fromfile=str(rel), tofile=what)
        problems.append(f"the {what} differs from the golden one "
                        "(tests/e2e/run_e2e.py --update writes it anew):\n" + "".join(diff))


def run_one(host, module, script, update, postgres=False):
    script = Path(script).resolve()
    golden = script.with_suffix(".golden")
    tmp = tempfile.mkdtemp(prefix="qeve2e-")
    try:
        build = Path(host).resolve().parent.parent
        if postgres:
            server = lambda: postgres_sample(host)  # noqa: E731
        else:
            server = lambda: qevrun.copy_sample_server(build, tmp)  # noqa: E731
        spec = read_expect(script, host, tmp, server)
        command = qevrun.host_command(host, module, tmp, *spec["args"], script)
        for name in spec["readonly"]:
            os.chmod(Path(tmp) / "plugin" / name, 0o444)
        run = subprocess.run(command, capture_output=True, timeout=300, cwd=spec["cwd"])
        out = run.stdout.decode("utf-8")
        err = run.stderr.decode("utf-8")
        places = {tmp: "{tmp}", str(Path(host).resolve().parent.parent): "{build}", str(ROOT): "{root}"}
        # The temporary folder may be reached through a symbolic link.
        places[str(Path(tmp).resolve())] = "{tmp}"
        actual = normalise(out, places)
        left = normalise(session_outputs(tmp, build, postgres), places)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    problems = []
    if run.returncode != spec["code"]:
        problems.append(f"exit status {run.returncode}, expected {spec['code']}")
    pos = 0
    for line in spec["wanted"]:
        hit = out.find(line, pos)
        if hit < 0:
            problems.append(f"not in the transcript (in order): {line!r}")
        else:
            pos = hit + len(line)
    for line in spec["stderr"]:
        if line not in err:
            problems.append(f"not on standard error: {line!r}")
    for line in spec["absent"]:
        if line in out:
            problems.append(f"in the transcript but should not be: {line!r}")

    update = update and not problems
    compare(golden, actual, update, "transcript", script, problems, True)
    # A PostgreSQL run writes no database section: compare the rest.
    compare(script.with_suffix(".outputs"), left, update, "outputs", script, problems, False,
            without_database if postgres else lambda text: text)
    if problems:
        print(f"== {script.name}")
        print("\n".join(problems))
        print("---- transcript ----\n" + out)
        print("---- stderr ----\n" + err)
        return False
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--update", action="store_true", help="write the golden transcripts anew")
    parser.add_argument("--host", default=str(ROOT / "build/bin/qevhost"))
    parser.add_argument("--module", default=str(ROOT / "build/plugin/UdqevCad.arx"))
    parser.add_argument("--postgres", action="store_true", help="run against the PostgreSQL test server")
    parser.add_argument("scripts", nargs="*", help="session scripts (default: every e2e and example session)")
    args = parser.parse_args()
    scripts = args.scripts or sorted(str(p) for d in (ROOT / "tests/e2e", ROOT / "examples") for p in d.glob("*.script"))
    ok = True
    for script in scripts:
        ok = run_one(args.host, args.module, script, args.update and not args.postgres, args.postgres) and ok
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
