#!/usr/bin/python3
"""The tables-fit session as other programs see what it left: ezdxf reads the
saved drawing, pdftotext the printed frame.

check_table_fit.py QEVHOST MODULE

Runs tests/e2e/table_fit.script as run_e2e.py does (its transcript and
outputs are that runner's), then checks:
- each frame, inserted around a window of its paper's proportions, lies
  within that window and fills it;
- the process table's eleven steps are thirteen references (two headers) of
  QEV_PROC, each inside the A4 landscape frame, and so is every row of the
  other three tables;
- no two tables overlap, nor any table the title block;
- the printed A4 landscape frame shows each table's headings whole.
"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import ezdxf
from ezdxf import bbox

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import qevrun  # noqa: E402
import run_e2e  # noqa: E402

SCRIPT = ROOT / "tests" / "e2e" / "table_fit.script"
WINDOWS = {"VOVI-A4L": ((0, 0), (297, 210)), "RAVO-V3": ((400, 0), (820, 297)), "VOVI-A4P": ((900, 0), (1110, 297))}
TABLES = ("QEV_PROC", "QEV_DETAILS", "QEV_WELD", "QEV_HOLE")
HEADINGS = {"QEV_PROC": ["工序名称", "工序内容"], "QEV_DETAILS": ["加工类型", "图号/尺寸"],
            "QEV_WELD": ["图号", "名称", "版次"], "QEV_HOLE": ["孔号", "数量", "孔径"]}
TOLERANCE = 1e-6


def box_of(entity):
    """The drawn extents of a reference: its lines, not its attributes (an
    invisible attribute is no ink)."""
    return bbox.extents(e for e in entity.virtual_entities() if e.dxftype() not in ("ATTDEF", "ATTRIB"))


def inside(inner, outer):
    return (inner.extmin.x >= outer[0][0] - TOLERANCE and inner.extmin.y >= outer[0][1] - TOLERANCE and
            inner.extmax.x <= outer[1][0] + TOLERANCE and inner.extmax.y <= outer[1][1] + TOLERANCE)


def overlap(a, b):
    return (a.extmin.x < b.extmax.x - TOLERANCE and b.extmin.x < a.extmax.x - TOLERANCE and
            a.extmin.y < b.extmax.y - TOLERANCE and b.extmin.y < a.extmax.y - TOLERANCE)


def check(out):
    problems = []
    doc = ezdxf.readfile(out / "table_fit.dxf")
    msp = doc.modelspace()
    frames = {}
    for ref in msp.query("INSERT"):
        name = ref.dxf.name
        if name in WINDOWS:
            frames[name] = ref
            (x0, y0), (x1, y1) = WINDOWS[name]
            box = box_of(ref)
            if not inside(box, WINDOWS[name]):
                problems.append(f"{name} spans {box.extmin}-{box.extmax}, outside its window")
            if abs(box.size.x - (x1 - x0)) > 1e-3 or abs(box.size.y - (y1 - y0)) > 1e-3:
                problems.append(f"{name} is {box.size.x} x {box.size.y}, its window {x1 - x0} x {y1 - y0}")
    if sorted(frames) != sorted(WINDOWS):
        problems.append(f"frames drawn: {sorted(frames)}")
        return problems

    a4l = WINDOWS["VOVI-A4L"]
    boxes = {}
    for table in TABLES:
        refs = list(msp.query(f'INSERT[name=="{table}"]'))
        if not refs:
            problems.append(f"no {table} drawn")
            continue
        for ref in refs:
            if not inside(box_of(ref), a4l):
                problems.append(f"a row of {table} at {ref.dxf.insert} stands outside the frame")
        whole = bbox.BoundingBox()
        for ref in refs:
            whole.extend(box_of(ref))
        boxes[table] = whole
    proc = list(msp.query('INSERT[name=="QEV_PROC"]'))
    steps = [r for r in proc if r.get_attrib_text("PINCDEX") != "序号"]
    if len(proc) != 13 or len(steps) != 11:
        problems.append(f"QEV_PROC: {len(proc)} references, {len(steps)} steps; 13 and 11 expected")

    # The title block: its labels' and values' definitions, placed.
    frame = frames["VOVI-A4L"]
    title = bbox.BoundingBox()
    for e in frame.virtual_entities():
        if e.dxftype() in ("TEXT", "ATTDEF"):
            title.extend(bbox.extents([e]))
    names = list(boxes)
    for i, a in enumerate(names):
        if overlap(boxes[a], title):
            problems.append(f"{a} overlaps the title block")
        for b in names[i + 1:]:
            if overlap(boxes[a], boxes[b]):
                problems.append(f"{a} overlaps {b}")

    # The frames print from left to right: the A4 landscape one first.
    pdfs = sorted((out / "spool").glob("*.pdf"))
    if len(pdfs) != 3:
        problems.append(f"printed: {[p.name for p in pdfs]}")
    else:
        text = subprocess.run(["pdftotext", "-raw", str(pdfs[0]), "-"], capture_output=True, text=True).stdout
        for table, words in HEADINGS.items():
            for word in words:
                if word not in text:
                    problems.append(f"the print lacks {table}'s heading {word!r}")
    return problems


def main():
    host, module = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    tmp = tempfile.mkdtemp(prefix="qevfit-")
    try:
        build = Path(host).resolve().parent.parent
        spec = run_e2e.read_expect(SCRIPT, host, tmp, lambda: qevrun.copy_sample_server(build, tmp))
        command = qevrun.host_command(host, module, tmp, *spec["args"], SCRIPT)
        run = subprocess.run(command, capture_output=True, timeout=300, cwd=spec["cwd"])
        if run.returncode != 0:
            print(run.stdout.decode("utf-8"), run.stderr.decode("utf-8"))
            return 1
        problems = check(Path(tmp) / "out")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
