#!/usr/bin/python3
"""Block references and ellipses other programs write come back from qevhost
as ezdxf reads them.

check_block_references.py QEVHOST MODULE

Drawings made with ezdxf (a few groups set by hand, as other programs write
them) go through qevhost (open, save; then open and save again):

- arrays.dxf: references in rows and columns (a 4 x 2 array, 14 holes in a
  row turned by 30 degrees, a 5 x 5 array at half scale) beside a plain one.
  Each INSERT keeps its block, place, scale factors, rotation, rows, columns
  and spacings; the saved extents hold every copy.
- scales.dxf: references with a zero Z scale (43 = 0, as 2-D programs write
  it) at 0.5, 2, mirrored (1.5, -1.5) and (-1, 1): only Z becomes 1, and the
  drawing-read notes say so in one line.
- ellipses.dxf: ellipses whose ratio is above 1 (group 11 gives the minor
  axis), part and whole: the saved ellipse is the same curve.
- nested.dxf: blocks eight deep, each inserting the one below ten times
  (10^8 lines): opened, zoomed to its extents and quick print opened; the
  saved extents are the drawing's.

Each saved file audits clean in ezdxf and the second save is the first byte
for byte.
"""
import math
import sys
import tempfile
from pathlib import Path

import ezdxf
from ezdxf.math import Vec3

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import foreign_corpus  # noqa: E402
import qevrun  # noqa: E402
from findings import check, report  # noqa: E402

def close(a, b, tol=1e-9):
    return abs(a - b) <= tol * max(1.0, abs(a), abs(b))


def set_groups(path, kind, changes):
    """Gives the groups of every KIND record the values CHANGES names (code:
    value), in the file's text, where the record holds the code."""
    lines = path.read_text(encoding="utf-8").split("\n")
    current = None
    for i in range(0, len(lines) - 1, 2):
        code = int(lines[i])
        if code == 0:
            current = lines[i + 1].strip()
        elif current == kind and code in changes:
            lines[i + 1] = changes[code]
    path.write_text("\n".join(lines), encoding="utf-8")


# ---- the drawings --------------------------------------------------------------------------------

def hole_block(doc):
    block = doc.blocks.new("HOLE")
    block.add_circle((0, 0), 2)
    block.add_line((-3, 0), (3, 0))


ARRAYS = [
    # place, scale, rotation, columns, rows, column spacing, row spacing
    ((10, 20, 0), (1, 1, 1), 0, 4, 2, 15, 12),
    ((0, -100, 0), (1, 1, 1), 30, 14, 1, 9, 0),
    ((200, 0, 0), (0.5, 0.5, 0.5), 0, 5, 5, 8, 8),
    ((-50, 50, 0), (1, 1, 1), 0, 1, 1, 0, 0),
]


def arrays(path):
    doc = ezdxf.new("R2010")
    hole_block(doc)
    msp = doc.modelspace()
    for place, scale, rotation, columns, rows, cs, rs in ARRAYS:
        ref = msp.add_blockref("HOLE", place, dxfattribs={"xscale": scale[0], "yscale": scale[1],
                                                          "zscale": scale[2], "rotation": rotation})
        if columns > 1 or rows > 1:
            ref.grid(size=(rows, columns), spacing=(rs, cs))
    doc.saveas(path)


def array_extents():
    """The box of every copy of every reference of ARRAYS."""
    lo, hi = [math.inf, math.inf], [-math.inf, -math.inf]
    for place, scale, rotation, columns, rows, cs, rs in ARRAYS:
        a = math.radians(rotation)
        x, y = Vec3(math.cos(a), math.sin(a)), Vec3(-math.sin(a), math.cos(a))
        for r in range(rows):
            for c in range(columns):
                centre = Vec3(place) + x * (c * cs) + y * (r * rs)
                # The circle's box, the line's ends.
                points = [centre + Vec3(dx, dy) * 2 * scale[0] for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
                points += [centre + x * (3 * scale[0]), centre - x * (3 * scale[0])]
                for p in points:
                    lo = [min(lo[0], p.x), min(lo[1], p.y)]
                    hi = [max(hi[0], p.x), max(hi[1], p.y)]
    return lo, hi


SCALES = [(0.5, 0.5), (2, 2), (1.5, -1.5), (-1, 1)]


def scales(path):
    doc = ezdxf.new("R2010")
    hole_block(doc)
    msp = doc.modelspace()
    for k, (sx, sy) in enumerate(SCALES):
        msp.add_blockref("HOLE", (k * 20, 0), dxfattribs={"xscale": sx, "yscale": sy, "zscale": 7})
    doc.saveas(path)
    set_groups(path, "INSERT", {43: "0.0"})


ELLIPSES = [
    # centre, group 11, ratio, start, end
    ((0, 0, 0), (0, 3, 0), 2.0, 0.3, 2.5),
    ((20, 0, 0), (4, 0, 0), 1.5, 0.0, 2 * math.pi),
    ((40, 0, 0), (3, 3, 0), 3.0, 5.0, 1.0),
]


def ellipses(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    for centre, _, _, start, end in ELLIPSES:
        msp.add_ellipse(centre, major_axis=(1, 0, 0), ratio=0.5, start_param=start, end_param=end)
    doc.saveas(path)
    # ezdxf makes no ellipse of ratio above 1: the axes are given by hand.
    lines = path.read_text(encoding="utf-8").split("\n")
    k, kind = -1, None
    for i in range(0, len(lines) - 1, 2):
        code = int(lines[i])
        if code == 0:
            kind = lines[i + 1].strip()
            k += kind == "ELLIPSE"
        elif kind == "ELLIPSE" and code in (11, 21, 31):
            lines[i + 1] = str(ELLIPSES[k][1][(11, 21, 31).index(code)])
        elif kind == "ELLIPSE" and code == 40:
            lines[i + 1] = str(ELLIPSES[k][2])
    path.write_text("\n".join(lines), encoding="utf-8")


def ellipse_points(centre, axis, ratio, start, end, count=400):
    """Points along an ellipse as the file gives it (any ratio)."""
    centre, axis = Vec3(centre), Vec3(axis)
    other = Vec3(0, 0, 1).cross(axis) * ratio
    if end <= start:
        end += 2 * math.pi
    return [centre + axis * math.cos(t) + other * math.sin(t)
            for t in (start + (end - start) * i / count for i in range(count + 1))]


def distance_to_path(p, path):
    best = math.inf
    for a, b in zip(path, path[1:]):
        ab = b - a
        t = 0 if ab.magnitude == 0 else max(0.0, min(1.0, (p - a).dot(ab) / ab.magnitude_square))
        best = min(best, (a + ab * t - p).magnitude)
    return best


# ---- qevhost ------------------------------------------------------------------------------------

def saved_twice(qevhost, module, original, tmp, before_save=()):
    """The saved drawing as ezdxf reads it, audited (None when there is none),
    and the transcript of the first session."""
    saved, said = qevrun.save_twice(qevhost, module, original, tmp, before_save, timeout=300)
    if saved is None:
        return None, said
    doc = ezdxf.readfile(str(saved))
    auditor = doc.audit()
    check(not auditor.has_errors, f"{original.name}: audit errors: {[e.message for e in auditor.errors]}")
    return doc, said


def insert_fields(ref):
    d = ref.dxf
    return (d.name, tuple(round(v, 9) for v in d.insert), round(d.xscale, 9), round(d.yscale, 9),
            round(d.zscale, 9), round(d.rotation % 360, 9), d.column_count, d.row_count,
            round(d.column_spacing, 9), round(d.row_spacing, 9))


def check_arrays(qevhost, module, tmp):
    original = tmp / "arrays.dxf"
    arrays(original)
    doc, _ = saved_twice(qevhost, module, original, tmp)
    if doc is None:
        return
    want = [insert_fields(r) for r in ezdxf.readfile(str(original)).modelspace().query("INSERT")]
    got = [insert_fields(r) for r in doc.modelspace().query("INSERT")]
    check(got == want, f"arrays.dxf: the references became\n  {got}\nnot\n  {want}")
    lo, hi = array_extents()
    extmin, extmax = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    check(all(close(a, b, 1e-7) for a, b in zip((*extmin[:2], *extmax[:2]), (*lo, *hi))),
          f"arrays.dxf: the saved extents {extmin[:2]}-{extmax[:2]} are not every copy's {lo}-{hi}")


def check_scales(qevhost, module, tmp):
    original = tmp / "scales.dxf"
    scales(original)
    doc, said = saved_twice(qevhost, module, original, tmp)
    if doc is None:
        return
    got = [(r.dxf.xscale, r.dxf.yscale, r.dxf.zscale) for r in doc.modelspace().query("INSERT")]
    check(got == [(sx, sy, 1) for sx, sy in SCALES], f"scales.dxf: the scale factors became {got}")
    told = [line for line in said.splitlines() if "zero scale factor" in line]
    check(len(told) == 1, f"scales.dxf: the zero scales are told in {len(told)} lines:\n{said}")


def check_ellipses(qevhost, module, tmp):
    original = tmp / "ellipses.dxf"
    ellipses(original)
    doc, _ = saved_twice(qevhost, module, original, tmp)
    if doc is None:
        return
    saved = list(doc.modelspace().query("ELLIPSE"))
    if not check(len(saved) == len(ELLIPSES), f"ellipses.dxf: {len(saved)} ellipses saved of {len(ELLIPSES)}"):
        return
    for k, (ellipse, given) in enumerate(zip(saved, ELLIPSES)):
        want = ellipse_points(*given)
        d = ellipse.dxf
        got = ellipse_points(d.center, d.major_axis, d.ratio, d.start_param, d.end_param, 4000)
        check(d.ratio <= 1, f"ellipses.dxf: ellipse {k} is saved with ratio {d.ratio}")
        far = max(distance_to_path(p, got) for p in want[::10])
        check(far < 1e-3, f"ellipses.dxf: ellipse {k} strays {far} from the one read")
        ends = min((want[0] - got[0]).magnitude + (want[-1] - got[-1]).magnitude,
                   (want[0] - got[-1]).magnitude + (want[-1] - got[0]).magnitude)
        whole = math.isclose(given[4] - given[3], 2 * math.pi)
        check(whole or ends < 1e-6, f"ellipses.dxf: ellipse {k} has other ends ({ends})")


def check_nested(qevhost, module, tmp):
    original = tmp / "nested.dxf"
    lo, hi = foreign_corpus.nested_blocks(original)
    # Opened, zoomed to its extents and quick print opened and closed.
    doc, said = saved_twice(qevhost, module, original, tmp,
                            ["command Z", "text E", "command qev_QuickPrint", "click 快速打印... 关闭"])
    if doc is None:
        return
    extmin, extmax = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    check(all(close(a, b) for a, b in zip((*extmin[:2], *extmax[:2]), (*lo, *hi))),
          f"nested.dxf: the saved extents {extmin[:2]}-{extmax[:2]} are not {lo}-{hi}")


def main():
    qevhost, module = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="qevrefs-") as tmp:
        tmp = Path(tmp)
        for run in (check_arrays, check_scales, check_ellipses, check_nested):
            run(qevhost, module, tmp)
    return report()


if __name__ == "__main__":
    sys.exit(main())
