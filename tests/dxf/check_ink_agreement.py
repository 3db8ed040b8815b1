#!/usr/bin/python3
"""Drawings plotted by us and by ezdxf's drawing add-on: the ink agrees.

check_ink_agreement.py PLOT_DRAWING

ezdxf writes small drawings (linetypes, pattern hatches, polyline widths,
nested block references scaled unequally and turned, leaders' arrowheads)
and draws each with its drawing add-on (matplotlib) onto an image of the
same window and size; public
drawings other programs wrote (corpus/, see its README) are drawn the same
way over their own extents. tools/plot_drawing plots each drawing with our
renderer, every line a hairline as ezdxf's are (ink.py). Then, for each
drawing, most ink of each image lies near ink of the other (within two
pixels; texts, whose fonts differ, within a few): a solid line where the
other has dashes, an empty hatch, a hairline where the other fills a width,
a note that does not wrap or a blank image all fail it.
"""
import os
import sys
import tempfile
from pathlib import Path

import ezdxf
import ezdxf.bbox

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import ink  # noqa: E402
from findings import problems, report  # noqa: E402

# The drawings made here are seen through the window (0,0)-(200,150), public
# ones through their extents; each on 800 x 600 pixels.
WINDOW = (0.0, 0.0, 200.0, 150.0)
PIXELS = (800, 600)
NEAR = 2  # pixels
AGREEMENT = 0.92  # share of each image's ink near the other's (a solid line for dashes: 0.85)
CORPUS = Path(__file__).resolve().parent / "corpus"
# Public drawings: how near (pixels) and how much of each image's ink must
# lie near the other's. Their texts are set in other fonts than ezdxf's, and
# at the widths of the text metric model (0.6 of the height a letter) where
# ezdxf takes the font's own.
PUBLIC = {"mtext-test": (6, 0.8), "dimension_in_block": (6, 0.85), "mtext_complex_inline_codes": (6, 0.9)}


def linetypes(doc, msp):
    # Scales that make gaps of several pixels, which a solid line would fill.
    doc.layers.add("CENTRES", linetype="CENTER")
    for i, (ltype, scale) in enumerate([("DASHED", 4), ("DASHED", 8), ("CENTER", 2), ("DASHDOT", 4), ("DOT", 6),
                                        ("HIDDEN", 6)]):
        y = 140 - i * 12
        msp.add_line((10, y), (190, y), dxfattribs={"linetype": ltype, "ltscale": scale})
    msp.add_line((10, 60), (190, 60), dxfattribs={"layer": "CENTRES", "ltscale": 2})  # ByLayer
    doc.linetypes.add("MINE", pattern=[10.0, 6.0, -2.0, 0.0, -2.0], description="mine __ . __ .")
    msp.add_line((10, 48), (190, 48), dxfattribs={"linetype": "MINE", "ltscale": 2})
    msp.add_circle((50, 20), 15, dxfattribs={"linetype": "DASHED", "ltscale": 4})
    msp.add_lwpolyline([(100, 5), (190, 5), (190, 35), (100, 35)], close=True,
                       dxfattribs={"linetype": "DASHDOT", "ltscale": 3})


def hatches(doc, msp):
    for x, pattern, scale, angle in [(10, "ANSI31", 2, 0), (75, "ANSI37", 1.5, 0), (140, "ANSI31", 1, 30)]:
        hatch = msp.add_hatch()
        hatch.set_pattern_fill(pattern, scale=scale, angle=angle)
        hatch.paths.add_polyline_path([(x, 20), (x + 50, 20), (x + 50, 120), (x, 120)], is_closed=True)
        # A hole that stays empty.
        hatch.paths.add_polyline_path([(x + 15, 50), (x + 35, 50), (x + 35, 90), (x + 15, 90)], is_closed=True)


def widths(doc, msp):
    msp.add_lwpolyline([(10, 130), (90, 130), (90, 100)], dxfattribs={"const_width": 6})
    # start width, end width per vertex: a taper and a bar.
    msp.add_lwpolyline([(110, 130, 0, 12), (190, 130, 4, 4), (190, 90)], format="xyse")
    poly = msp.add_polyline2d([(10, 70), (90, 70), (90, 20)])
    for v in poly.vertices:
        v.dxf.start_width, v.dxf.end_width = 5, 5
    closed = msp.add_lwpolyline([(120, 20), (180, 20), (180, 70), (120, 70)], close=True,
                                dxfattribs={"const_width": 3})
    assert closed.closed


def nested(doc, msp):
    # Compositions without shear: ezdxf's add-on takes a nested reference
    # apart into scales and a turn, which cannot hold a shear (a turned
    # reference inside one scaled unequally); the unit tests place that case
    # by hand.
    inner = doc.blocks.new("INNER", base_point=(5, 5))
    inner.add_line((0, 0), (40, 0))
    inner.add_line((0, 0), (0, 20))
    inner.add_circle((20, 10), 8)
    inner.add_arc((40, 10), 10, -90, 90)
    turned = doc.blocks.new("TURNED")  # unequal scales and a turn, then a turn and one scale
    turned.add_blockref("INNER", (10, 0), dxfattribs={"xscale": 1.5, "yscale": 0.5, "rotation": 30})
    turned.add_line((0, 0), (30, 0))
    msp.add_blockref("TURNED", (20, 15), dxfattribs={"xscale": 1.2, "yscale": 1.2, "rotation": 20})
    stretched = doc.blocks.new("STRETCHED")  # unequal scales, then mirrored, unequal and turned
    stretched.add_blockref("INNER", (10, 0), dxfattribs={"xscale": 1.5, "yscale": 0.5})
    stretched.add_line((0, 0), (30, 0))
    msp.add_blockref("STRETCHED", (120, 120), dxfattribs={"xscale": -1, "yscale": 1.5, "rotation": 160})


def leaders(doc, msp):
    # The arrowheads of a style and of a leader's own DSTYLE values, and none.
    mine = doc.blocks.new("MINE")
    mine.add_lwpolyline([(-1, -0.4), (0, 0), (-1, 0.4)], close=True)
    for y, extra in [(130, {}), (105, {"dimldrblk": "OPEN30", "dimclrd": 3}), (80, {"dimldrblk": "DOT"}),
                     (55, {"dimldrblk": "MINE"}), (30, {"dimldrblk": "OPEN"})]:
        msp.add_leader([(20, y), (80, y - 10), (180, y - 10)], dimstyle="Standard", override=dict(dimasz=12, **extra))
    msp.add_leader([(20, 10), (180, 10)], dimstyle="Standard", override={"dimasz": 12}).dxf.has_arrowhead = 0


DRAWINGS = {"linetypes": linetypes, "hatches": hatches, "widths": widths, "nested": nested, "leaders": leaders}


def extents_window(doc):
    """The drawing's extents, a twentieth wider each way, grown to the images' proportions."""
    box = ezdxf.bbox.extents(doc.modelspace())
    (x0, y0, _), (x1, y1, _) = box.extmin, box.extmax
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    w, h = (x1 - x0) * 1.1, (y1 - y0) * 1.1
    w, h = max(w, h * PIXELS[0] / PIXELS[1]), max(h, w * PIXELS[1] / PIXELS[0])
    return (cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2)


def main():
    plotter = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        drawings = []  # (name, window, near, agreement)
        for name, make in DRAWINGS.items():
            doc = ezdxf.new("R2010", setup=True)
            make(doc, doc.modelspace())
            doc.saveas(Path(tmp) / f"{name}.dxf")
            drawings.append((name, doc, WINDOW, NEAR, AGREEMENT))
        for name, (near, agreement) in PUBLIC.items():
            (Path(tmp) / f"{name}.dxf").write_bytes((CORPUS / f"{name}.dxf").read_bytes())
            doc = ezdxf.readfile(Path(tmp) / f"{name}.dxf")
            drawings.append((name, doc, extents_window(doc), near, agreement))
        for name, doc, window, near, agreement in drawings:
            theirs_png, ours_png = Path(tmp) / f"{name}.ezdxf.png", Path(tmp) / f"{name}.png"
            ink.plot_ezdxf(doc, theirs_png, window, PIXELS)
            failed = ink.plot_ours(plotter, Path(tmp) / f"{name}.dxf", ours_png, window, PIXELS, hairlines=True)
            if failed:
                problems.append(failed)
                continue
            theirs, ours = ink.ink(theirs_png), ink.ink(ours_png)
            of_ours, of_theirs = ink.share_near(ours, theirs, near) or 0.0, ink.share_near(theirs, ours, near) or 0.0
            print(f"{name}: {ink.count(ours)} pixels ours, {ink.count(theirs)} ezdxf's; "
                  f"{of_ours:.3f} of ours near theirs, {of_theirs:.3f} of theirs near ours")
            if min(of_ours, of_theirs) < agreement:
                problems.append(f"{name}: the ink does not agree")
            keep = os.environ.get("QEV_KEEP_INK")
            if keep:
                for png in (ours_png, theirs_png):
                    Path(keep, png.name).write_bytes(png.read_bytes())
    return report()


if __name__ == "__main__":
    sys.exit(main())
