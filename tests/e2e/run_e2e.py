#!/usr/bin/python3
"""Runs one session script through qevhost and checks its transcript.

NAME.expect beside NAME.script lists what must happen:
  args: ...        extra qevhost arguments ({dir} is the script's folder,
                   {tmp} a fresh temporary folder, {build} the build folder)
  exit: N          the expected exit status (default 0)
  sandbox:         run in a fresh folder that holds `examples` (the project's
                   examples, linked) and an empty `out`, as the main job's
                   sessions expect of the project's root
  own-plugin:      run a copy of the plug-in and its folder ({tmp}/plugin), so
                   that what the session writes into its ini files stays there
  readonly: NAME   the copy of the plug-in folder's file NAME is read-only
  stderr: TEXT     TEXT must appear on standard error
  absent: TEXT     TEXT must not appear in the transcript
  any other line   must appear in the transcript, in this order
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path


def main():
    host, module, script = sys.argv[1:4]
    script = Path(script)
    expect = script.with_suffix(".expect")
    args, code, wanted, err_wanted, absent = [], 0, [], [], []
    cwd = None
    readonly = []
    tmp = tempfile.mkdtemp(prefix="qeve2e-")
    for raw in expect.read_text(encoding="utf-8").splitlines():
        if raw.startswith("args:"):
            build = str(Path(host).resolve().parent.parent)
            args += [a.replace("{dir}", str(script.parent)).replace("{tmp}", tmp).replace("{build}", build)
                     for a in shlex.split(raw[5:])]
        elif raw.startswith("sandbox:"):
            cwd = tmp
            root = Path(__file__).resolve().parent.parent.parent
            (Path(tmp) / "examples").symlink_to(root / "examples")
            (Path(tmp) / "out").mkdir()
        elif raw.startswith("own-plugin:"):
            folder = Path(tmp) / "plugin"
            shutil.copytree(Path(module).parent, folder)
            module = str(folder / Path(module).name)
        elif raw.startswith("readonly:"):
            readonly.append(raw[9:].strip())
        elif raw.startswith("exit:"):
            code = int(raw[5:])
        elif raw.startswith("stderr:"):
            err_wanted.append(raw[7:].strip())
        elif raw.startswith("absent:"):
            absent.append(raw[7:].strip())
        elif raw.strip():
            wanted.append(raw.strip())
    for name in readonly:
        os.chmod(Path(module).parent / name, 0o444)
    run = subprocess.run([host, "--module", module, *args, str(script)],
                         capture_output=True, timeout=300, cwd=cwd)
    out = run.stdout.decode("utf-8")
    err = run.stderr.decode("utf-8")
    problems = []
    if run.returncode != code:
        problems.append(f"exit status {run.returncode}, expected {code}")
    pos = 0
    for line in wanted:
        hit = out.find(line, pos)
        if hit < 0:
            problems.append(f"not in the transcript (in order): {line!r}")
        else:
            pos = hit + len(line)
    for line in err_wanted:
        if line not in err:
            problems.append(f"not on standard error: {line!r}")
    for line in absent:
        if line in out:
            problems.append(f"in the transcript but should not be: {line!r}")
    if problems:
        print("\n".join(problems))
        print("---- transcript ----\n" + out)
        print("---- stderr ----\n" + err)
        sys.exit(1)


if __name__ == "__main__":
    main()
