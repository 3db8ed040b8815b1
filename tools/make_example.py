#!/usr/bin/python3
"""Writes examples/bracket.dxf, the drawing of the main job: a bent bracket
with its holes and bend line, inside an A4 landscape frame with its title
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
# The part: a 120 x 60 plate with four holes and one bend line.
msp.add_lwpolyline([(60, 60), (180, 60), (180, 120), (60, 120)], close=True)
for x, y in ((75, 75), (165, 75), (75, 105), (165, 105)):
    msp.add_circle((x, y), 4)
msp.add_line((60, 90), (180, 90), dxfattribs={"layer": "BEND"})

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
