#!/usr/bin/python3
"""Writes examples/bracket.dxf, the drawing of the main job: a bent bracket
with its holes, bend line and dimensions, inside an A4 landscape frame with its title
block filled in. Run from the project's root after the frame drawings
change; the result is committed."""
import ezdxf
from ezdxf.addons import Importer

frame = ezdxf.readfile("support/VOVI-A4L.dwg")
doc = ezdxf.new("R2007")
# A new document names ISO-25 as current without defining it; name the one it has.
doc.header["$DIMSTYLE"] = "Standard"
importer = Importer(frame, doc)
importer.import_block("VOVI-A4L")
importer.finalize()
for name in ("BEND", "banhou-dim"):
    doc.layers.add(name)

msp = doc.modelspace()
# The part: a 120 x 60 plate with four holes and one bend line, in the
# frame's drawing area above the title block (whose top row, 客户, stands
# at y 66), with its width and height dimensioned.
msp.add_lwpolyline([(40, 95), (160, 95), (160, 155), (40, 155)], close=True)
for x, y in ((55, 110), (145, 110), (55, 140), (145, 140)):
    msp.add_circle((x, y), 4)
msp.add_line((40, 125), (160, 125), dxfattribs={"layer": "BEND"})
# (The new document's Standard style has inch-sized texts and arrows.)
sizes = {"dimtxt": 3.5, "dimasz": 3, "dimexe": 1.5, "dimexo": 1, "dimgap": 1}
msp.add_linear_dim(base=(100, 82), p1=(40, 95), p2=(160, 95), dimstyle="Standard", override=sizes).render()
msp.add_linear_dim(base=(26, 125), p1=(40, 95), p2=(40, 155), angle=90, dimstyle="Standard",
                   override=sizes).render()

ref = msp.add_blockref("VOVI-A4L", (148.5, 105))
ref.add_auto_attribs({
    "DRAW'NO.": "QEV-1001",
    "PART'NAME": "支架",
    "MAT'L": "SPCC",
    "THICK": "1.5",
    "CUSTOMER": "样例客户",
    "QTY": "2",
})
doc.saveas("examples/bracket.dxf")
