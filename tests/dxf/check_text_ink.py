#!/usr/bin/python3
"""Texts and dimensions of a drawing ezdxf writes, as our plot and ezdxf's
drawing add-on (matplotlib) show them.

check_text_ink.py PLOT_DRAWING

ezdxf writes a small drawing of the kinds a shop's drawings hold: a note
with inline codes as Chinese drawings write it, a note wrapped at its width,
texts aligned and fitted between two points, a text of width factor 2 and a
dimension whose style gives no decimals (its block made by ezdxf). ezdxf's
drawing add-on and tools/plot_drawing picture it through the same window on
the same pixels (ink.py). In the box of each item, most of each picture's
ink lies near the other's: fonts differ, so "near" is a few pixels, but text
drawn where the other draws none (a code's syntax, a line that should have
wrapped, a text overrunning its points) is not. Our glyphs take the widths
of the text metric model (0.6 of the height a letter), ezdxf's the font's
own: where the two differ most (a note wrapped at other words, an aligned
text's height that follows its width, broad letters twice as wide) less of
the ink lies near, and those items ask less.
"""
import sys
import tempfile
from pathlib import Path

import ezdxf

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import ink  # noqa: E402
from findings import problems, report  # noqa: E402

SIZE = 1000  # pixels of the square picture
WINDOW = 250  # drawing units of the square window from (0, 0)

# Each item: what it is, how to add it, the box (x0, y0, x1, y1, drawing
# units) its ink is compared in, and the share of each picture's ink that
# must lie near the other's.
ITEMS = [
    ("note with codes", lambda msp: msp.add_mtext(
        "{\\fSimSun|b0|i0|c134|p2;技术要求:\\P1.未注圆角R2;\\P2.去毛刺}",
        dxfattribs={"insert": (10, 240), "char_height": 6, "attachment_point": 1}),
     (5, 195, 125, 245), 0.75),
    ("wrapped note", lambda msp: msp.add_mtext(
        "\\W1.0;ALPHA BETA GAMMA DELTA EPSILON",
        dxfattribs={"insert": (140, 240), "char_height": 6, "width": 70, "attachment_point": 1}),
     (135, 180, 245, 245), 0.55),
    ("aligned text", lambda msp: msp.add_text("ALIGNED", dxfattribs={"height": 8}).set_pos(
        (10, 150), (120, 150), align="ALIGNED"),
     (5, 140, 125, 175), 0.6),
    ("fitted text", lambda msp: msp.add_text("FIT", dxfattribs={"height": 8}).set_pos(
        (140, 150), (240, 150), align="FIT"),
     (135, 140, 245, 165), 0.75),
    ("wide text", lambda msp: msp.add_text("WIDE", dxfattribs={"height": 10, "width": 2, "insert": (10, 100)}),
     (5, 90, 125, 120), 0.5),
]


def make_drawing(path):
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    for _, add, _, _ in ITEMS:
        add(msp)
    # 100.4 long; the style's DIMDEC 0 gives "100".
    msp.add_linear_dim(base=(140, 70), p1=(140, 90), p2=(240.4, 90), dimstyle="Standard",
                       override={"dimtxt": 8, "dimasz": 5, "dimdec": 0, "dimtad": 1}).render()
    doc.saveas(path)
    return doc


def pixels(box):
    x0, y0, x1, y1 = box
    k = SIZE / WINDOW
    return (int(x0 * k), int(SIZE - y1 * k), int(x1 * k), int(SIZE - y0 * k))


def main():
    plotter = sys.argv[1]
    window, size = (0, 0, WINDOW, WINDOW), (SIZE, SIZE)
    with tempfile.TemporaryDirectory() as tmp:
        doc = make_drawing(Path(tmp) / "drawing.dxf")
        ink.plot_ezdxf(doc, Path(tmp) / "ezdxf.png", window, size)
        failed = ink.plot_ours(plotter, Path(tmp) / "drawing.dxf", Path(tmp) / "ours.png", window, size)
        if failed:
            problems.append(failed)
            return report()
        ours, theirs = ink.ink(Path(tmp) / "ours.png"), ink.ink(Path(tmp) / "ezdxf.png")
        boxes = [(what, box, least) for what, _, box, least in ITEMS] + [("dimension", (130, 60, 250, 110), 0.75)]
        for what, box, least in boxes:
            box = pixels(box)
            ours_share, theirs_share = ink.share_near(ours, theirs, 6, box), ink.share_near(theirs, ours, 6, box)
            print(f"{what}: our ink near ezdxf's {ours_share}, ezdxf's near ours {theirs_share}")
            if ours_share is None or theirs_share is None:
                problems.append(f"{what}: no ink in {'ours' if ours_share is None else 'ezdxf'}")
            elif ours_share < least or theirs_share < least:
                problems.append(f"{what}: the pictures disagree ({ours_share:.2f}, {theirs_share:.2f})")
    return report()


if __name__ == "__main__":
    sys.exit(main())
