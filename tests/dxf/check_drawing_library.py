#!/usr/bin/python3
"""What the drawing library makes, as an independent DXF reader (ezdxf) sees it.

check_drawing_library.py UNIT_TESTS QEVHOST MODULE

The unit tests DimensionFileTest.EveryKindReadsBackAsSaved and
ModifyTest.ChangesReadBackAfterASave keep their drawings for this check
(QEV_DXF_CHECK_DIR, tests/support/DrawingCheck.h).

1. The unit tests' drawing with one dimension of every kind: ezdxf
   reads and audits it, finds each DIMENSION with its type, layer,
   measurement (as it measures and as the file states it), a geometry block
   that exists and holds what the dimension shows, and the DIMTMOVE
   override of the one whose text was moved.
2. ezdxf writes every kind of dimension it can make; qevhost opens the file
   and saves it; the saved file audits clean and holds the same dimensions
   with the same measurements, each with a geometry block of its own.
3. The unit tests' drawing changed by the library's modifiers (a
   broken line, an offset circle, a mirrored text): ezdxf finds the
   expected geometry.
"""
import math
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import ezdxf

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import qevrun  # noqa: E402
from findings import check, report  # noqa: E402

def read_audited(path):
    doc = ezdxf.readfile(str(path))
    auditor = doc.audit()
    check(not auditor.has_errors, f"{path.name}: audit errors: {[e.message for e in auditor.errors]}")
    return doc


def measurement(dim):
    """What ezdxf measures, in our units: radians for angles, the distance for ordinates."""
    value = dim.get_measurement()
    if dim.dimtype in (2, 5):
        return math.radians(value)
    if dim.dimtype == 6:
        return abs(value.x) if dim.dxf.dimtype & 64 else abs(value.y)
    return value


def check_geometry_block(doc, dim, label):
    name = dim.dxf.geometry
    if not check(name in doc.blocks, f"{label}: no geometry block {name!r}"):
        return
    kinds = {e.dxftype() for e in doc.blocks[name]}
    check("MTEXT" in kinds and ("LINE" in kinds or "ARC" in kinds), f"{label}: geometry block holds {kinds}")


# (type, measurement, whether ezdxf measures it too) of the unit tests'
# dimensions, in their order. ezdxf takes the smaller angle between the
# lines whichever side the arc is on; the file states ours.
OURS = [(0, 120, True), (0, 80, True), (1, 50, True), (4, 5, True), (3, 10, True), (2, math.pi / 2, True),
        (2, 3 * math.pi / 4, False), (5, 3 * math.pi / 2, False), (6, 10, True), (6, 20, True)]


def check_ours(path):
    doc = read_audited(path)
    dims = doc.modelspace().query("DIMENSION")
    check(len(dims) == len(OURS), f"ours: {len(dims)} dimensions, not {len(OURS)}")
    for dim, (kind, value, measured) in zip(dims, OURS):
        label = f"ours, type {kind}"
        check(dim.dimtype == kind, f"{label}: ezdxf sees type {dim.dimtype}")
        check(dim.dxf.layer == "banhou-dim", f"{label}: layer {dim.dxf.layer}")
        if measured:
            check(math.isclose(measurement(dim), value, abs_tol=1e-9), f"{label}: ezdxf measures {measurement(dim)}")
        check(math.isclose(dim.dxf.actual_measurement, value, abs_tol=1e-9),
              f"{label}: the file states {dim.dxf.actual_measurement}")
        check_geometry_block(doc, dim, label)
    aligned = dims[2]
    check(aligned.override().get("dimtmove") == 1, "ours: the moved text's DIMTMOVE override is not 1")
    check(aligned.dxf.dimtype & 128, "ours: the moved text is not marked as moved")


def make_foreign(path):
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    msp.add_linear_dim(base=(0, -20), p1=(0, 0), p2=(120, 0)).render()
    msp.add_linear_dim(base=(-15, 0), p1=(0, 0), p2=(40, 80), angle=90).render()
    msp.add_aligned_dim(p1=(0, 0), p2=(30, 40), distance=10).render()
    msp.add_radius_dim(center=(10, 10), radius=5, angle=30).render()
    msp.add_diameter_dim(center=(0, 0), radius=5, angle=90).render()
    msp.add_angular_dim_2l(base=(5, 5), line1=((0, 0), (10, 0)), line2=((0, 0), (0, 10))).render()
    msp.add_angular_dim_3p(base=(8, 8), center=(0, 0), p1=(10, 0), p2=(0, 10)).render()
    msp.add_ordinate_x_dim(feature_location=(10, 20), offset=(0, 15)).render()
    msp.add_ordinate_y_dim(feature_location=(10, 20), offset=(15, 0)).render()
    doc.saveas(path)
    return [measurement(d) for d in msp.query("DIMENSION")]


def check_foreign(qevhost, module, tmp):
    source = Path(tmp) / "foreign.dxf"
    saved = Path(tmp) / "saved.dxf"
    expected = make_foreign(source)
    script = Path(tmp) / "save.script"
    script.write_text(f"save {saved}\n", encoding="utf-8")
    run = subprocess.run(qevrun.host_command(qevhost, module, tmp, "--drawing", source, script),
                         capture_output=True, timeout=120)
    if not check(run.returncode == 0 and saved.exists(),
                 f"qevhost: exit {run.returncode}: {run.stderr.decode('utf-8', 'replace')}"):
        return
    doc = read_audited(saved)
    dims = doc.modelspace().query("DIMENSION")
    check(len(dims) == len(expected), f"foreign: {len(dims)} dimensions come back, not {len(expected)}")
    names = set()
    for i, (dim, value) in enumerate(zip(dims, expected)):
        label = f"foreign #{i}, type {dim.dimtype}"
        check(math.isclose(measurement(dim), value, rel_tol=1e-9, abs_tol=1e-9),
              f"{label}: measures {measurement(dim)}, not {value}")
        check_geometry_block(doc, dim, label)
        names.add(dim.dxf.geometry)
    check(len(names) == len(dims), "foreign: dimensions share geometry blocks")
    # The source's own geometry blocks are made anew, not kept beside ours.
    anonymous = [b.name for b in doc.blocks if b.name.upper().startswith("*D")]
    check(len(anonymous) == len(dims), f"foreign: {len(anonymous)} *D blocks for {len(dims)} dimensions")


def check_modified(path):
    msp = read_audited(path).modelspace()
    lines = sorted((round(e.dxf.start.x, 9), round(e.dxf.end.x, 9)) for e in msp.query("LINE"))
    check(lines == [(0, 3), (6, 10)], f"modified: lines {lines}")
    radii = sorted(round(e.dxf.radius, 9) for e in msp.query("CIRCLE"))
    check(radii == [10, 12], f"modified: circles {radii}")
    texts = msp.query("TEXT")
    check(len(texts) == 1 and texts[0].dxf.text_generation_flag & 2 and math.isclose(texts[0].dxf.insert.x, -1),
          "modified: the text is not mirrored about x = 0")


def kept_drawings(unit_tests, tmp):
    """The unit tests' drawings kept for this check, by name."""
    kept = Path(tmp) / "kept"
    kept.mkdir()
    run = subprocess.run([unit_tests, "--gtest_filter=DimensionFileTest.EveryKindReadsBackAsSaved:"
                                      "ModifyTest.ChangesReadBackAfterASave"],
                         capture_output=True, env=dict(os.environ, QEV_DXF_CHECK_DIR=str(kept)), timeout=120)
    check(run.returncode == 0, f"the unit tests failed: {run.stdout[-2000:]}")
    return {name: kept / f"{name}.dxf" for name in ("dimensions", "modified")}


def main():
    unit_tests, qevhost, module = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        kept = kept_drawings(unit_tests, tmp)
        if check(kept["dimensions"].exists(), "the unit tests kept no drawing of dimensions"):
            check_ours(kept["dimensions"])
        check_foreign(qevhost, module, tmp)
        if check(kept["modified"].exists(), "the unit tests kept no drawing changed by the modifiers"):
            check_modified(kept["modified"])
    return report()


if __name__ == "__main__":
    sys.exit(main())
