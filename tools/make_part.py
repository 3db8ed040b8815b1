#!/usr/bin/python3
"""Writes examples/part.dxf, the bare part drawing of the main job's frame
insertion: a bent bracket with its holes, its bend lines on BEND (two a
bend), the plate thickness dimensioned on banhou-dim and the unfolded sizes
dimensioned in millimetres with texts 3.5 high, and no frame yet. Run from
the project's root; the result is committed."""
import ezdxf

doc = ezdxf.new("R2007", setup=True)
for name in ("BEND", "banhou-dim", "DIM"):
    doc.layers.add(name)
msp = doc.modelspace()
# A drawing unit is a millimetre: sizes as drawn, to a tenth, trailing zeros
# suppressed, a decimal point; texts 3.5 high above their lines, closed
# filled arrows.
doc.dimstyles.new("MM", dxfattribs={"dimtxt": 3.5, "dimasz": 2.5, "dimexe": 1.25, "dimexo": 0.625, "dimgap": 0.625,
                                    "dimlfac": 1, "dimdec": 1, "dimzin": 8, "dimdsep": ord("."), "dimtad": 1,
                                    "dimscale": 1})

# The unfolded plate: 120 x 60 with four holes and one bend (two lines).
msp.add_lwpolyline([(60, 60), (180, 60), (180, 120), (60, 120)], close=True)
for x, y in ((75, 75), (165, 75), (75, 105), (165, 105)):
    msp.add_circle((x, y), 4)
for y in (89.25, 90.75):
    msp.add_line((60, y), (180, y), dxfattribs={"layer": "BEND"})

# The side view of the bend and its thickness of 1.5.
msp.add_lwpolyline([(200, 60), (201.5, 60), (201.5, 120), (200, 120)], close=True)
msp.add_linear_dim(base=(200.75, 130), p1=(200, 120), p2=(201.5, 120), angle=0, dimstyle="MM",
                   dxfattribs={"layer": "banhou-dim"}).render()
# The unfolded sizes.
msp.add_linear_dim(base=(120, 45), p1=(60, 60), p2=(180, 60), angle=0, dimstyle="MM",
                   dxfattribs={"layer": "DIM"}).render()
msp.add_linear_dim(base=(45, 90), p1=(60, 60), p2=(60, 120), angle=90, dimstyle="MM",
                   dxfattribs={"layer": "DIM"}).render()
doc.saveas("examples/part.dxf")
