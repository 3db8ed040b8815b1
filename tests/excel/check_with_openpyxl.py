#!/usr/bin/python3
"""The exported bill of material opens in an independent reader.

Makes a drawing with ezdxf holding three frames at X = 500, 100 and 300,
exports them through qevhost and reads the workbook written at the end with
openpyxl: the template's rows 1-3 with their merges, then one row per frame
from left to right.
"""
import subprocess
import sys
import tempfile
import warnings
from pathlib import Path

import ezdxf
import openpyxl

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import qevrun  # noqa: E402


def make_drawing(path):
    doc = ezdxf.new("R2000")
    block = doc.blocks.new("VOVI-A4L")
    block.add_lwpolyline([(0, 0), (297, 0), (297, 210), (0, 210)], close=True)
    tags = ["DRAW'NO.", "C'PN", "PART'NAME", "QTY", "PN", "MAT'L", "THICK", "LEN", "FINISH"]
    for i, tag in enumerate(tags):
        block.add_attdef(tag, (200, 10 + 5 * i), dxfattribs={"height": 2.5})
    msp = doc.modelspace()
    frames = {
        500: {"DRAW'NO.": "D-500", "QTY": "12", "MAT'L": "SPCC", "THICK": "1.5", "LEN": "1200X300"},
        100: {"DRAW'NO.": "0012", "PART'NAME": "=1+1", "FINISH": "喷粉"},
        300: {"DRAW'NO.": "D-300", "QTY": "12345", "LEN": "X300"},
    }
    for x, values in frames.items():
        ref = msp.add_blockref("VOVI-A4L", (x * 10, 0))
        ref.add_auto_attribs(values)
    doc.saveas(path)


def main():
    host, module = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="qevxlsx-") as folder:
        check(host, module, Path(folder))


def check(host, module, tmp):
    drawing = tmp / "frames.dxf"
    make_drawing(drawing)
    script = tmp / "export.script"
    script.write_text("command qev_ExportReport\nselect-all\n", encoding="utf-8")
    run = subprocess.run(qevrun.host_command(host, module, tmp, "--drawing", drawing, "--out", tmp, script),
                         capture_output=True, timeout=300)
    if run.returncode != 0:
        sys.exit(f"qevhost failed: {run.stderr.decode()}")
    books = sorted(tmp.glob("*.xlsx"))
    if [b.name for b in books] != ["1-产品清单BOM1.xlsx"]:
        sys.exit(f"expected one workbook, found {[b.name for b in books]}")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        sheet = openpyxl.load_workbook(books[0]).worksheets[0]
    problems = [f"openpyxl warned: {w.message}" for w in caught]

    def row(r):
        return [sheet.cell(r, c).value for c in range(1, 15)]

    merged = sorted(str(m) for m in sheet.merged_cells.ranges)
    if merged != sorted(["A1:N1", "A2:D2", "I2:J2", "L2:N2", "E3:H3"]):
        problems.append(f"merges {merged}")
    if sheet["A1"].value != "产品清单 BOM" or sheet["B3"].value != "图号" or sheet["B3"].border.bottom.style != "medium":
        problems.append(f"template head {row(1)} {row(3)}")
    expected = [
        [1, 12, None, "=1+1", None, None, None, None, None, " T=", None, None, None, "喷粉"],
        [2, "D-300", None, None, 12345, None, None, None, None, " T=", "X300", None, None, None],
        [3, "D-500", None, None, None, None, 1, 2, None, "SPCC T=1.5", 1200, 300, None, None],
    ]
    for r, want in zip(range(4, 7), expected):
        if row(r) != want:
            problems.append(f"row {r}: {row(r)} != {want}")
    if sheet.cell(4, 4).data_type != "s":
        problems.append("a formula text was stored as a formula")
    if any(v is not None for v in row(7)):
        problems.append(f"row 7 is not empty: {row(7)}")
    if problems:
        sys.exit("\n".join(problems))


if __name__ == "__main__":
    main()
