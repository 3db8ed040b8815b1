#!/usr/bin/python3
"""The committed files that tools write are what the tools write today.

Each tool runs in a scratch copy of the folders it reads and writes. The
settings program's diagrams must come out byte for byte; the example
drawings hold ezdxf's time stamps and random ids, so their entities are
compared (tests/support/outputs.py), and so is the test drawing of the
kinds ezdxf writes. The reference part of docs/session-scripts.md must be
what session_reference writes from the built plug-in (it runs the sessions
in a scratch folder of its own), and its settings program's part what
forms_reference writes from the program's forms. The frame drawings of support/ have their
own check (make_frames --check).

usage: check_generated.py SESSION_REFERENCE FORMS_REFERENCE
"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
import outputs  # noqa: E402

# tool, the committed file it writes
DRAWINGS = [
    ("tools/make_example.py", "examples/bracket.dxf"),
    ("tools/make_part.py", "examples/part.dxf"),
    ("tools/make_print_example.py", "examples/frames.dxf"),
    ("tools/make_ezdxf_kinds.py", "tests/dxf/ezdxf_kinds.dxf"),
]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("usage: ")[1])
    problems = []
    with tempfile.TemporaryDirectory(prefix="qevgenerated-") as tmp:
        tmp = Path(tmp)
        shutil.copytree(ROOT / "support", tmp / "support")
        for tool, made in DRAWINGS:
            (tmp / made).parent.mkdir(parents=True, exist_ok=True)
            run = subprocess.run(["/usr/bin/python3", str(ROOT / tool)], cwd=tmp, capture_output=True, text=True)
            if run.returncode != 0:
                problems.append(f"{tool} failed:\n{run.stderr}")
                continue
            if outputs.drawing_content(tmp / made) != outputs.drawing_content(ROOT / made):
                problems.append(f"{made} is not what {tool} writes: run it from the project's root")
        diagrams = tmp / "Diagrams.cpp"
        run = subprocess.run(["/usr/bin/python3", str(ROOT / "tools/make_diagrams.py"), str(diagrams)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            problems.append(f"tools/make_diagrams.py failed:\n{run.stderr}")
        elif diagrams.read_bytes() != (ROOT / "Blockset/res/Diagrams.cpp").read_bytes():
            problems.append("Blockset/res/Diagrams.cpp is not what tools/make_diagrams.py writes: run it")
    run = subprocess.run([sys.argv[1], "--check", "--root", str(ROOT)], capture_output=True, text=True)
    if run.returncode != 0:
        problems.append(run.stderr.strip() or f"session_reference failed with status {run.returncode}")
    run = subprocess.run([sys.argv[2], "--check", "--root", str(ROOT)], capture_output=True, text=True)
    if run.returncode != 0:
        problems.append(run.stderr.strip() or f"forms_reference failed with status {run.returncode}")
    print("\n".join(problems) if problems else "every generated file is up to date")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
