#!/usr/bin/python3
"""Texts and dimensions of a drawing ezdxf writes, as our plot and ezdxf's
drawing add-on (matplotlib) show them.

check_text_ink.py UNIT_TESTS

ezdxf writes a small drawing of the kinds a shop's drawings hold: a note
with inline codes as Chinese drawings write it, a note wrapped at its width,
texts aligned and fitted between two points, a text of width factor 2 and a
dimension whose style gives no decimals (its block made by ezdxf). ezdxf's
drawing add-on renders it to a PNG; the unit test TextInk.DrawsTheCheckDrawing
renders it with ours, at the same window and size. In the box of each item,
most of each picture's ink lies near the other's: fonts differ, so "near" is
a few pixels, but text drawn where the other draws none (a code's syntax, a
line that should have wrapped, a text overrunning its points) is not.
Our glyphs take the widths of the text metric model (0.6 of the height a
letter), ezdxf's the font's own: where the two differ most (a note wrapped
at other words, an aligned text's height that follows its width, broad
letters twice as wide) less of the ink lies near, and those items ask less.
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import ezdxf
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402
from PIL import Image, ImageChops, ImageFilter  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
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


def ezdxf_png(doc, path):
    fig = plt.figure(figsize=(SIZE / 100, SIZE / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    # Axes switched off draw nothing at all; their frame and ticks are hidden instead.
    for spine in ax.spines.values():
        spine.set_visible(False)
    ax.set_xticks([])
    ax.set_yticks([])
    ctx = RenderContext(doc)
    msp = doc.modelspace()
    ctx.set_current_layout(msp)
    Frontend(ctx, MatplotlibBackend(ax)).draw_layout(msp, finalize=False)
    ax.set_xlim(0, WINDOW)
    ax.set_ylim(0, WINDOW)
    fig.savefig(path, dpi=100, facecolor="white")
    plt.close(fig)


def ink(path):
    """The picture's ink as a mask (255 ink, 0 paper): what stands apart
    from the commonest grey, the paper (ezdxf's is dark, its ink light)."""
    grey = Image.open(path).convert("L").resize((SIZE, SIZE))
    paper = max(range(256), key=lambda v: grey.histogram()[v])
    return grey.point(lambda v: 255 if abs(v - paper) > 96 else 0)


def near(mask, pixels):
    return mask.filter(ImageFilter.MaxFilter(2 * pixels + 1))


def share_near(a, b_near, box):
    """The share of a's ink in the box that lies near b's."""
    a_box, b_box = a.crop(box), b_near.crop(box)
    total = sum(1 for v in a_box.getdata() if v)
    if total == 0:
        return None
    return sum(1 for v in ImageChops.multiply(a_box, b_box).getdata() if v) / total


def pixels(box):
    x0, y0, x1, y1 = box
    k = SIZE / WINDOW
    return (int(x0 * k), int(SIZE - y1 * k), int(x1 * k), int(SIZE - y0 * k))


def main():
    unit_tests = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        doc = make_drawing(Path(tmp) / "drawing.dxf")
        ezdxf_png(doc, Path(tmp) / "ezdxf.png")
        env = dict(os.environ, QEV_TEXT_INK=tmp)
        run = subprocess.run([unit_tests, "--gtest_filter=TextInk.DrawsTheCheckDrawing"], env=env,
                             capture_output=True, text=True)
        if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
            print(run.stdout[-3000:], run.stderr[-2000:])
            return 1
        ours, theirs = ink(Path(tmp) / "ours.png"), ink(Path(tmp) / "ezdxf.png")
        ours_near, theirs_near = near(ours, 6), near(theirs, 6)
        boxes = [(what, box, least) for what, _, box, least in ITEMS] + [("dimension", (130, 60, 250, 110), 0.75)]
        for what, box, least in boxes:
            box = pixels(box)
            ours_share, theirs_share = share_near(ours, theirs_near, box), share_near(theirs, ours_near, box)
            print(f"{what}: our ink near ezdxf's {ours_share}, ezdxf's near ours {theirs_share}")
            if ours_share is None or theirs_share is None:
                problems.append(f"{what}: no ink in {'ours' if ours_share is None else 'ezdxf'}")
            elif ours_share < least or theirs_share < least:
                problems.append(f"{what}: the pictures disagree ({ours_share:.2f}, {theirs_share:.2f})")
    return report()


if __name__ == "__main__":
    sys.exit(main())
