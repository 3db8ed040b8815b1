#!/usr/bin/python3
"""Dimensions another program drew, as our plot shows them.

check_dimension_plot.py PLOT_DRAWING

ezdxf writes a drawing with dimensions of several kinds, each with the block
ezdxf renders for it, and lists points of those blocks: the middle of each
line and arc, the middle of each arrowhead, and the middle of the text of
the linear and aligned ones (a box that glyphs cross in most rows) (ezdxf sets radius and diameter texts beyond the
circle; ours stay on the chord point). tools/plot_drawing plots the drawing
(the window (0,0)-(250,250) on 1000 x 1000 pixels) and each point must be
inked there (ink.py), in at least the share of its box's rows the point
asks for; the sheet must not be inked all over.
"""
import math
import sys
import tempfile
from pathlib import Path

import ezdxf

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import ink  # noqa: E402
from findings import check, problems, report  # noqa: E402

WINDOW = (0, 0, 250, 250)
SCALE = 4  # pixels a drawing unit
PIXELS = (1000, 1000)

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
                # text cross most of its rows (between them only the comma's
                # faint edge may lie).
                h = e.dxf.char_height
                out.append((e.dxf.insert, h, h / 4, 0.5, f"type {kind}: text {e.text}"))
    return out


def inked_rows(mask, point, rx, ry):
    """How many rows of the box of half sizes RX, RY (drawing units) round
    POINT hold ink, and how many rows the box has."""
    def pixel(v):
        return math.floor(v + 0.5)
    x0, x1 = pixel((point.x - rx) * SCALE), pixel((point.x + rx) * SCALE) + 1
    y0, y1 = pixel(PIXELS[1] - (point.y + ry) * SCALE), pixel(PIXELS[1] - (point.y - ry) * SCALE) + 1
    return sum(1 for row in range(y0, y1) if ink.count(mask, (x0, row, x1, row + 1))), y1 - y0


def main():
    plotter = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        doc = make_drawing(Path(tmp) / "dims.dxf")
        points = probes(doc)
        kinds = {what.split(":")[1].split()[0] for *_, what in points}
        check(kinds == {"line", "arc", "arrowhead", "text"}, f"the blocks give points of {sorted(kinds)} only")
        check(len(points) > 20, f"only {len(points)} points")
        failed = ink.plot_ours(plotter, Path(tmp) / "dims.dxf", Path(tmp) / "dims.png", WINDOW, PIXELS)
        if failed:
            problems.append(failed)
            return report()
        mask = ink.ink(Path(tmp) / "dims.png")
        for point, rx, ry, share, what in points:
            inked, rows = inked_rows(mask, point, rx, ry)
            check(inked > 0 and inked >= share * rows,
                  f"{what} at ({point.x:.2f}, {point.y:.2f}): ink in {inked} of {rows} rows")
        check(ink.count(mask) < PIXELS[0] * PIXELS[1] / 10, "the sheet is inked all over")
    return report()


if __name__ == "__main__":
    sys.exit(main())
