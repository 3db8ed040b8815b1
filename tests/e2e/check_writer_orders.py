#!/usr/bin/python3
"""The process-table session measures the example part the same whatever
order its writer gave the bend lines' groups.

check_writer_orders.py QEVHOST MODULE BUILD

The example part is rewritten with the bend lines' layer group where other
writers put it (after the line's own subclass marker; before the AcDbEntity
marker), and examples/proc.script runs on it against a copy of the sample
database: the rows it writes must be those its golden outputs name for the
part as written (cut length 584, one bend).
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import outputs  # noqa: E402
import qevrun  # noqa: E402

ROOT = qevrun.ROOT
AS_WRITTEN = "100\nAcDbEntity\n  8\nBEND\n100\nAcDbLine\n"
ORDERS = {
    "after the line's marker": "100\nAcDbEntity\n100\nAcDbLine\n  8\nBEND\n",
    "before the AcDbEntity marker": "  8\nBEND\n100\nAcDbEntity\n100\nAcDbLine\n",
}


def golden_rows():
    """The database section of the session's golden outputs."""
    text = (ROOT / "examples" / "proc.outputs").read_text(encoding="utf-8")
    section = text[text.index("== database QevShop\n"):].splitlines()[1:]
    return [line for line in section if not line.startswith("== ")]


def run(host, module, build, part, tmp):
    """The rows the session writes on PART (the drawing's text)."""
    examples = tmp / "examples"
    examples.mkdir()
    for f in (ROOT / "examples").iterdir():
        if f.name != "part.dxf":
            (examples / f.name).symlink_to(f)
    (examples / "part.dxf").write_text(part, encoding="utf-8")
    (tmp / "out").mkdir()
    server = qevrun.copy_sample_server(build, tmp)
    command = qevrun.host_command(host, module, tmp, "--server", f"ShopServer={server}", "--drive",
                                  f"F={tmp / 'out'}", ROOT / "examples" / "proc.script")
    done = subprocess.run(command, capture_output=True, cwd=tmp, timeout=300)
    said = done.stdout.decode("utf-8", "replace")
    if done.returncode != 0:
        return None, f"exit {done.returncode}:\n{said[-3000:]}"
    return outputs.database_changes(Path(build) / "data" / "ShopServer" / "QevShop.db", server / "QevShop.db"), said


def main():
    host, module, build = sys.argv[1:4]
    original = (ROOT / "examples" / "part.dxf").read_text(encoding="utf-8")
    if original.count(AS_WRITTEN) != 2:
        print(f"examples/part.dxf no longer holds two bend lines written as {AS_WRITTEN!r}")
        return 1
    wanted = golden_rows()
    failures = []
    for order, replacement in ORDERS.items():
        with tempfile.TemporaryDirectory(prefix="qevorder-") as tmp:
            rows, said = run(host, module, build, original.replace(AS_WRITTEN, replacement), Path(tmp))
        if rows != wanted:
            failures.append(f"the layer group {order}: the session wrote\n" + "\n".join(rows or []) +
                            f"\ninstead of\n" + "\n".join(wanted) + f"\n---- transcript ----\n{said[-3000:]}")
    for f in failures:
        print(f)
    print(f"{len(ORDERS) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    os.environ.setdefault("LC_ALL", "C.UTF-8")
    sys.exit(main())
