#!/usr/bin/python3
"""The main job's bracket, as ezdxf reads examples/bracket.dxf: the part and
its dimensions lie inside the frame's border and clear of its title block,
and the dimensions give the part's width and height.

usage: check_example_bracket.py DRAWING
"""
import sys

import ezdxf
from ezdxf import bbox


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.split("usage: ")[1])
    doc = ezdxf.readfile(sys.argv[1])
    msp = doc.modelspace()
    frame = next(e for e in msp.query("INSERT") if e.dxf.name == "VOVI-A4L")
    ox, oy = frame.dxf.insert.x, frame.dxf.insert.y
    # The title block: the box of the frame's labels, from the 客户 row up.
    labels = [e for e in doc.blocks.get(frame.dxf.name).query("TEXT")]
    top = max(e.dxf.insert.y + e.dxf.height for e in labels) + oy
    left = min(e.dxf.insert.x for e in labels) + ox
    border = bbox.extents(doc.blocks.get(frame.dxf.name))
    part = bbox.extents(e for e in msp if e.dxftype() != "INSERT")
    problems = []
    if not (part.extmin.x > border.extmin.x + ox and part.extmax.x < border.extmax.x + ox and
            part.extmin.y > border.extmin.y + oy and part.extmax.y < border.extmax.y + oy):
        problems.append(f"the part {part} leaves the frame")
    if part.extmax.x > left and part.extmin.y < top:
        problems.append(f"the part {part} runs into the title block (left {left:.1f}, top {top:.1f})")
    measured = sorted(round(d.get_measurement(), 6) for d in msp.query("DIMENSION"))
    if measured != [60, 120]:
        problems.append(f"the dimensions measure {measured}, not the part's 120 x 60")
    print("\n".join(problems) if problems else "the bracket stands in its frame's drawing area, dimensioned")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
