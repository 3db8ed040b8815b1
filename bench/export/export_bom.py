#!/usr/bin/python3
"""export_bom.py BUILD [FRAMES]: qev_ExportReport on a drawing of FRAMES
frames (default 5,000) side by side, each with its title block filled in,
against openpyxl writing the same cells (those of the workbook our export
left, read back) into a workbook of its own and saving it.

The export alone: a session exporting EXPORTS times (each leaving its
workbook) less a session exporting once, over EXPORTS - 1, so that reading the
drawing, a second's work that varies on a busy machine, falls out; processor
time of RUNS sessions each (env BENCH_RUNS, 5). openpyxl's: RUNS writes in one
process. The ratio is given of the medians and of the least times, as a busy
machine only ever adds to a time.

Target: the export <= 0.5x openpyxl."""
import os
import statistics
import sys
import tempfile
import time
from pathlib import Path

import openpyxl

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import qevbench  # noqa: E402
from qevbench import qevrun  # noqa: E402


def make_drawing(path, frames):
    doc = qevbench.frame_drawing()
    msp = doc.modelspace()
    for i in range(frames):
        msp.add_blockref("VOVI-A4L", (148.5 + 320 * i, 105)).add_auto_attribs({
            "DRAW'NO.": f"QEV-B{i + 1:05d}", "C'PN": f"C-{i % 300}", "PART'NAME": "支架", "PN": f"P{i}",
            "MAT'L": "SPCC", "THICK": "2", "QTY": str(1 + i % 40), "LEN": f"{100 + i % 900}X{50 + i % 70}",
            "FINISH": "喷粉"})
    doc.saveas(path)


EXPORTS = 6


def session(build, folder, drawing, exports):
    folder = Path(folder)
    (folder / "out").mkdir(parents=True, exist_ok=True)
    script = folder / "session.script"
    script.write_text("command qev_ExportReport\nselect-all\n" * exports, encoding="utf-8")
    return qevrun.host_command(Path(build) / "bin" / "qevhost", Path(build) / "plugin" / "UdqevCad.arx", folder,
                               "--drawing", drawing, "--out", folder / "out", script)


def session_cpus(command, runs):
    return [qevbench.run_session(command)[0] for _ in range(runs)]


def openpyxl_time(cells, target, runs):
    times = []
    for _ in range(runs):
        start = time.process_time()
        book = openpyxl.Workbook()
        sheet = book.active
        for (row, column), value in cells:
            sheet.cell(row=row, column=column, value=value)
        book.save(target)
        times.append(time.process_time() - start)
    return times


def main():
    build = Path(sys.argv[1]).resolve()
    frames = int(sys.argv[2]) if len(sys.argv) > 2 else 5_000
    runs = int(os.environ.get("BENCH_RUNS", "5"))
    with tempfile.TemporaryDirectory(prefix="qev-export-bench-") as tmp:
        drawing = Path(tmp) / "frames.dxf"
        make_drawing(drawing, frames)
        many = session_cpus(session(build, Path(tmp) / "many", drawing, EXPORTS), runs)
        once = session_cpus(session(build, Path(tmp) / "once", drawing, 1), runs)
        written = sorted((Path(tmp) / "once" / "out").glob("*.xlsx"))
        if not written:
            sys.exit("export_bom: the export left no workbook")
        sheet = openpyxl.load_workbook(written[-1]).worksheets[0]
        cells = [((c.row, c.column), c.value) for row in sheet.iter_rows() for c in row if c.value is not None]
        if len(cells) < 5 * frames:
            sys.exit(f"export_bom: the workbook holds {len(cells)} cells, too few for {frames} frames")
        peer = openpyxl_time(cells, Path(tmp) / "openpyxl.xlsx", runs)
    print(f"bill-of-material export of {frames} frames, {len(cells)} cells (cpu s of {runs} runs each)")
    ratios = {}
    for name, pick in (("medians", statistics.median), ("least", min)):
        export = (pick(many) - pick(once)) / (EXPORTS - 1)
        ratios[name] = export / pick(peer)
        print(f"  {name:7s}: session exporting {EXPORTS} times {pick(many):6.3f}, once {pick(once):6.3f};"
              f" one export alone {export:6.3f}; openpyxl {pick(peer):6.3f}; ratio {ratios[name]:.2f}")
    targets = qevbench.Targets()
    targets.check(ratios["medians"] <= 0.5,
                  f"export / openpyxl {ratios['medians']:.2f} (medians), target <= 0.5")
    return targets.status()


if __name__ == "__main__":
    sys.exit(main())
