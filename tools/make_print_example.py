#!/usr/bin/python3
"""Writes examples/frames.dxf, the drawing of the quick print session: three
parts, each in a frame of its own (A4 portrait, A4 landscape, A3), placed
from left to right but added to the drawing from right to left, so that the
print order comes from the positions. Run from the project's root after the
frame drawings change; the result is committed."""
import ezdxf
from ezdxf.addons import Importer

# The A3 and the upright A4 frame are drawn 210/297 unit per mm, so that the
# frame insertion's rule (scale max(width / 297, height / 210) of the window)
# fits them to their paper: at that scale each spans its sheet in mm.
PAPER = 297 / 210
FRAMES = (  # block, insertion (the sheet's centre), scale, drawing number, part name
    ("RAVO-V3", (900, 148.5), PAPER, "QEV-2003", "底板"),
    ("VOVI-A4L", (448.5, 105), 1, "QEV-2002", "侧板"),
    ("VOVI-A4P", (105, 148.5), PAPER, "QEV-2001", "垫片"),
)

doc = ezdxf.new("R2007")
# A new document names ISO-25 as current without defining it; name the one it has.
doc.header["$DIMSTYLE"] = "Standard"
for name, _, _, _, _ in FRAMES:
    importer = Importer(ezdxf.readfile(f"support/{name}.dwg"), doc)
    importer.import_block(name)
    importer.finalize()

msp = doc.modelspace()
for name, (x, y), scale, number, part in FRAMES:
    # A plate with one hole in the middle of each sheet.
    msp.add_lwpolyline([(x - 50, y - 20), (x + 50, y - 20), (x + 50, y + 40), (x - 50, y + 40)], close=True)
    msp.add_circle((x, y + 10), 8)
    ref = msp.add_blockref(name, (x, y), dxfattribs={"xscale": scale, "yscale": scale, "zscale": scale})
    ref.add_auto_attribs({
        "DRAW'NO.": number,
        "PART'NAME": part,
        "MAT'L": "SPCC",
        "THICK": "2",
        "QTY": "1",
    })
doc.saveas("examples/frames.dxf")
