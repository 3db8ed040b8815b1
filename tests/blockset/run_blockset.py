#!/usr/bin/python3
"""Runs a session of the settings program and checks its transcript and the
Config.ini it edited.

usage: run_blockset.py BLOCKSET FAULTBOOK_DLL CONFIG_INI SCRIPT

The program is installed in a fresh folder: a copy of its executable, the
error library FaultBook.dll and a copy of CONFIG_INI beside it (the shipped
file is never touched); its clock is pinned. NAME.expect beside NAME.script lists what must hold:
  no-config:          install no Config.ini
  no-faultbook:       install no FaultBook.dll
  exit: N             the expected exit status (default 0)
  stderr: TEXT        TEXT must appear on standard error
  ini: LINE           the edited Config.ini holds LINE (UTF-8 or GBK)
  changed-only: SEC   every line outside section SEC is byte for byte as before
  absent: TEXT        TEXT is not in the transcript
  any other line      must appear in the transcript, in this order
"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import qevrun  # noqa: E402


def sections(data):
    """Each line's bytes with the section it belongs to."""
    current, out = None, []
    for line in data.split(b"\n"):
        stripped = line.strip()
        if stripped.startswith(b"["):
            current = stripped[1:stripped.find(b"]")].decode("utf-8", "replace")
        out.append((current, line))
    return out


def main():
    exe, dll, config, script = sys.argv[1:5]
    script = Path(script)
    wanted, absent, ini_lines, changed_only, no_config = [], [], [], None, False
    no_faultbook, code, stderr_wanted = False, 0, []
    for raw in script.with_suffix(".expect").read_text(encoding="utf-8").splitlines():
        if raw.startswith("no-config:"):
            no_config = True
        elif raw.startswith("no-faultbook:"):
            no_faultbook = True
        elif raw.startswith("exit:"):
            code = int(raw[5:])
        elif raw.startswith("stderr:"):
            stderr_wanted.append(raw[7:].strip())
        elif raw.startswith("ini:"):
            ini_lines.append(raw[4:].strip())
        elif raw.startswith("changed-only:"):
            changed_only = raw[13:].strip()
        elif raw.startswith("absent:"):
            absent.append(raw[7:].strip())
        elif raw.strip():
            wanted.append(raw.strip())
    folder = Path(tempfile.mkdtemp(prefix="qevblockset-"))
    program = folder / "Blockset"
    shutil.copy(exe, program)
    if not no_faultbook:
        shutil.copy(dll, folder / "FaultBook.dll")
    before = Path(config).read_bytes()
    if not no_config:
        (folder / "Config.ini").write_bytes(before)
    run = subprocess.run([str(program), "--clock", qevrun.PINNED_CLOCK, str(script.resolve())],
                         capture_output=True, timeout=300, cwd=folder)
    out, err = run.stdout.decode("utf-8"), run.stderr.decode("utf-8")
    problems = []
    if run.returncode != code:
        problems.append(f"exit status {run.returncode}, not {code}")
    problems += [f"not on standard error: {t!r}" for t in stderr_wanted if t not in err]
    pos = 0
    for line in wanted:
        hit = out.find(line, pos)
        if hit < 0:
            problems.append(f"not in the transcript (in order): {line!r}")
        else:
            pos = hit + len(line)
    problems += [f"in the transcript but should not be: {t!r}" for t in absent if t in out]
    if not no_config:
        after = (folder / "Config.ini").read_bytes()
        try:
            text = after.decode("utf-8")
        except UnicodeDecodeError:
            text = after.decode("gb18030")
        problems += [f"not in Config.ini: {line!r}" for line in ini_lines if line not in text.splitlines()]
        if changed_only:
            old, new = sections(before), sections(after)
            if len(old) != len(new):
                problems.append("Config.ini has a different number of lines")
            else:
                for (sec, a), (_, b) in zip(old, new):
                    if a != b and sec != changed_only:
                        problems.append(f"changed outside [{changed_only}]: {a!r} -> {b!r}")
    elif (folder / "Config.ini").exists():
        problems.append("a Config.ini was created")
    if problems:
        print("\n".join(problems))
        print("---- transcript ----\n" + out)
        print("---- stderr ----\n" + err)
        sys.exit(1)
    shutil.rmtree(folder)


if __name__ == "__main__":
    main()
