#!/usr/bin/python3
"""Dimensions another program drew, as our plot shows them.

check_dimension_plot.py UNIT_TESTS

ezdxf writes a drawing with dimensions of several kinds, each with the block
ezdxf renders for it, and lists points of those blocks: the middle of each
line and arc, the middle of each arrowhead, and the middle of the text of
the linear and aligned ones (a box that glyphs cross in most rows) (ezdxf sets radius and diameter texts beyond the
circle; ours stay on the chord point). The unit test
DimensionPlot.InkWhereTheOtherProgramsBlocksShowTheDimensions plots the
drawing and checks that each point is inked.
"""
import math
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import ezdxf

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from findings import problems, report  # noqa: E402

# Large arrows and texts, so that each point stands clear of the others.
STYLE = {"dimtxt": 5, "dimasz": 5, "dimexo": 0, "dimexe": 0, "dimgap": 0, "dimtad": 0}


def make_drawing(path):
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    msp.add_linear_dim(base=(50, 20), p1=(10, 40), p2=(110, 40), dimstyle="Standard", override=STYLE).render()
    msp.add_linear_dim(base=(230, 0), p1=(200, 10), p2=(210, 90), angle=90, dimstyle="Standard",
                       override=STYLE).render()
    msp.add_aligned_dim(p1=(130, 30), p2=(170, 90), distance=15, dimstyle="Standard", override=STYLE).render()
    msp.add_radius_dim(center=(50, 150), radius=30, angle=45, dimstyle="Standard", override=STYLE).render()
    msp.add_diameter_dim(center=(150, 170), radius=30, angle=30, dimstyle="Standard", override=STYLE).render()
    msp.add_angular_dim_3p(base=(80, 215), center=(40, 190), p1=(100, 190), p2=(40, 230), dimstyle="Standard",
                           override=STYLE).render()
    doc.saveas(path)
    return doc


def probes(doc):
    out = []
    for dim in doc.modelspace().query("DIMENSION"):
        kind = dim.dimtype
        for e in doc.blocks[dim.dxf.geometry]:
            t = e.dxftype()
            if t == "LINE":
                s, f = e.dxf.start, e.dxf.end
                if (f - s).magnitude > 2:
                    out.append(((s + f) / 2, 1, 1, 0, f"type {kind}: line"))
            elif t == "ARC":
                a0, a1 = e.dxf.start_angle, e.dxf.end_angle
                mid = math.radians(a0 + ((a1 - a0) % 360) / 2)
                c, r = e.dxf.center, e.dxf.radius
                out.append((c + ezdxf.math.Vec3(math.cos(mid), math.sin(mid)) * r, 1, 1, 0, f"type {kind}: arc"))
            elif t == "INSERT":  # an arrowhead's block
                for head in e.virtual_entities():
                    if head.dxftype() in ("SOLID", "TRACE"):
                        corners = list(dict.fromkeys(tuple(v) for v in head.vertices()))
                        centre = sum((ezdxf.math.Vec3(v) for v in corners), ezdxf.math.Vec3()) / len(corners)
                        out.append((centre, 1, 1, 0, f"type {kind}: arrowhead"))
            elif t == "MTEXT" and kind in (0, 1):
                # The middle of the text, half its height tall and wide enough
                # that glyphs beside a decimal comma in the middle of a slanted
                # text cross its rows too.
                h = e.dxf.char_height
                out.append((e.dxf.insert, h, h / 4, 0.7, f"type {kind}: text {e.text}"))
    return out


def main():
    unit_tests = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        doc = make_drawing(Path(tmp) / "dims.dxf")
        points = probes(doc)
        kinds = {what.split(":")[1].split()[0] for *_, what in points}
        if kinds != {"line", "arc", "arrowhead", "text"}:
            problems.append(f"the blocks give points of {sorted(kinds)} only")
        with open(Path(tmp) / "probes.txt", "w", encoding="utf-8") as f:
            for p, rx, ry, rows, what in points:
                f.write(f"{p.x:.6f} {p.y:.6f} {rx} {ry} {rows} {what}\n")
        run = subprocess.run([unit_tests, "--gtest_filter=DimensionPlot.InkWhereTheOtherProgramsBlocksShowTheDimensions"],
                             capture_output=True, text=True, env=dict(os.environ, QEV_DIMENSION_PLOT=tmp), timeout=120)
        if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
            problems.append("the plot misses what the blocks show:\n" + run.stdout[-4000:])
    return report()


if __name__ == "__main__":
    sys.exit(main())
