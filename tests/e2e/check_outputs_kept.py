#!/usr/bin/python3
"""What one qevhost run leaves is kept by the next, and a read-only drawing by
a save over it.

check_outputs_kept.py QEVHOST MODULE BUILD

- Two bill-of-material exports of different drawings into one --out folder
  leave both workbooks, each named in its run's transcript.
- Two quick prints into one spool folder leave every page.
- A save over a read-only drawing is refused with the reason in words; the
  file keeps its bytes and its read-only bit.
- With --clock, the workbook's and the pages' creation dates are the pinned
  ones (openpyxl and pdfinfo read them).
- A relative --drive root shows as that drive in the transcript.
"""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
from datetime import datetime, timezone
from pathlib import Path

import openpyxl

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import qevrun  # noqa: E402

ROOT = qevrun.ROOT
BUILD = ROOT / "build"
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def run(host, module, tmp, script_text, *args, cwd=None):
    script = tmp / "session.script"
    script.write_text(script_text, encoding="utf-8")
    command = qevrun.host_command(host, module, tmp, *args, script)
    done = subprocess.run(command, capture_output=True, text=True, cwd=cwd or tmp)
    expect(done.returncode == 0, f"{script_text!r} exited {done.returncode}: {done.stderr}")
    return done.stdout


def exports(host, module, tmp):
    out = tmp / "books"  # missing: the run makes it
    written = []
    for drawing in ("bracket.dxf", "frames.dxf"):
        transcript = run(host, module, tmp, f"open {ROOT / 'examples' / drawing}\ncommand qev_ExportReport\nselect-all\n",
                         "--out", out)
        written += re.findall(r"\[workbook written: ([^\]]+)\]", transcript)
    books = sorted(p.name for p in out.iterdir())
    expect(books == ["1-产品清单BOM1.xlsx", "2-产品清单BOM1.xlsx"], f"two exports left {books}")
    expect(len(written) == 2 and written[0] != written[1], f"the transcripts name {written}")
    # The first run's workbook is the bracket's: one frame, its drawing number.
    first = openpyxl.load_workbook(out / "1-产品清单BOM1.xlsx").active
    second = openpyxl.load_workbook(out / "2-产品清单BOM1.xlsx").active
    expect(first.max_row < second.max_row, "the second export replaced the first's rows")
    created = openpyxl.load_workbook(out / "1-产品清单BOM1.xlsx").properties.created
    # The workbook keeps UTC; the pinned clock is the machine's local time.
    pinned = datetime(2024, 3, 5, 9, 7, 2).astimezone(timezone.utc).replace(tzinfo=None)
    expect(created == pinned, f"the workbook was created {created}, not at the pinned clock ({pinned} UTC)")


def quick_prints(host, module, tmp):
    spool = tmp / "spool"
    server = qevrun.copy_sample_server(BUILD, tmp / "server")
    script = (ROOT / "examples" / "quick_print.script").read_text(encoding="utf-8")
    for _ in range(2):
        run(host, module, tmp, script, "--server", f"ShopServer={server}", "--spool", spool, cwd=ROOT)
    pages = sorted(p.name for p in spool.iterdir())
    expect(pages == [f"{n}-PDF Printer.pdf" for n in (1, 2, 3, 4)], f"two quick prints left {pages}")
    info = subprocess.run(["pdfinfo", str(spool / "1-PDF Printer.pdf")], capture_output=True, text=True).stdout
    expect(re.search(r"CreationDate:\s+Tue Mar  5 09:07:02 2024", info) is not None or "2024-03-05T09:07:02+08" in info,
           f"the page's creation date is not the pinned clock:\n{info}")


def read_only_save(host, module, tmp):
    drawing = tmp / "kept.dxf"
    shutil.copy(ROOT / "examples" / "bracket.dxf", drawing)
    before = drawing.read_bytes()
    drawing.chmod(0o444)
    transcript = run(host, module, tmp, f"open {drawing}\nsave {drawing}\n")
    expect("[drawing not saved:" in transcript and "read-only" in transcript,
           f"the refused save is not told in words:\n{transcript}")
    expect(drawing.read_bytes() == before, "the read-only drawing was replaced")
    expect(stat.S_IMODE(drawing.stat().st_mode) == 0o444, "the read-only bit was cleared")
    transcript = run(host, module, tmp, f"open {drawing}\nsave {tmp / 'no' / 'such' / 'folder.dxf'}\n")
    expect("does not exist" in transcript, f"a save into a missing folder does not say why:\n{transcript}")


def relative_drive(host, module, tmp):
    (tmp / "out").mkdir()
    transcript = run(host, module, tmp, f"open {ROOT / 'examples' / 'bracket.dxf'}\nsave out/weld.dxf\n",
                     "--drive", "F=out")
    expect("[drawing saved: F:\\weld.dxf]" in transcript, f"a relative drive root shows as the machine's path:\n{transcript}")


def main():
    global BUILD
    host, module, BUILD = sys.argv[1], sys.argv[2], Path(sys.argv[3])
    for check in (exports, quick_prints, read_only_save, relative_drive):
        with tempfile.TemporaryDirectory(prefix="qevkept-") as folder:
            check(host, module, Path(folder))
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
