#!/usr/bin/python3
"""Drawings other programs write come back whole from qevhost.

check_foreign_roundtrip.py QEVHOST MODULE

Public drawings other programs wrote (corpus/, see its README) and drawings
made with ezdxf of the kinds users bring (R12 to 2018, splines by control
points, fit points and weights, layouts with viewports, extended data of
several applications, meshes, ACIS bodies, Chinese texts, sort tables,
explicit colours, a stray ENDSEC) go through qevhost (open, save, and open
and save again). Per ezdxf, each keeps every layout with its entities by
kind, every named block, every record's extended data and every spline's
curve; ezdxf's audit of the saved file reports nothing the input's did not,
and the second save is the first byte for byte.

A corpus made with ezdxf (points, solids, traces, 3D faces, every dimension
kind ezdxf draws, an image with its definition, a wipeout, a mesh, a
multileader, a table, a 3D solid, blocks nobody references, duplicate and
missing handles, bytes after the EOF marker) goes through qevhost (open,
save). For each file: per kind the same number of entities in every layout
and block, the same named block definitions, ezdxf's audit clean on the
saved file, the entities the drawing does not model equal in their groups
(handles and owners aside), and the transcript naming once per kind what was
kept as read.
"""
import collections
import sys
import tempfile
from pathlib import Path

import ezdxf
import ezdxf.math
import ezdxf.recover
import ezdxf.render.mleader

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import foreign_corpus  # noqa: E402
import qevrun  # noqa: E402
from findings import check, report  # noqa: E402

# Kinds the drawing database does not model: kept group for group.
KEPT = {"IMAGE", "WIPEOUT", "MESH", "MULTILEADER", "ACAD_TABLE", "3DSOLID"}

# ---- raw DXF text as groups ----------------------------------------------------------------

def read_groups(path):
    lines = path.read_bytes().decode("utf-8", "replace").splitlines()
    groups = []
    for i in range(0, len(lines) - 1, 2):
        groups.append((int(lines[i]), lines[i + 1]))
        if groups[-1] == (0, "EOF"):
            break
    return groups


def write_groups(path, groups, tail=""):
    path.write_text("".join(f"{c:3d}\n{v}\n" for c, v in groups) + tail, encoding="utf-8")


def records(groups, section):
    """The records (lists of groups) of a section, in order."""
    out, inside = [], False
    for i, (code, value) in enumerate(groups):
        if code == 0 and value == "SECTION" and groups[i + 1] == (2, section):
            inside = True
            continue
        if not inside:
            continue
        if code == 0 and value == "ENDSEC":
            break
        if code == 0:
            out.append([])
        if out:
            out[-1].append((code, value))
    return out


def without_handles(record):
    """A record's groups with its handle and owner left out."""
    out, in_group, owner_seen = [], False, False
    for code, value in record:
        if code == 102:
            in_group = value.startswith("{")
        if code == 5:
            continue
        if code == 330 and not in_group and not owner_seen:
            owner_seen = True
            continue
        out.append((code, value))
    return out


def kept_records(path):
    found = collections.Counter()
    for section in ("ENTITIES", "BLOCKS"):
        for r in records(read_groups(path), section):
            if r[0][1] in KEPT:
                found[tuple(without_handles(r))] += 1
    return found


# ---- the corpus ------------------------------------------------------------------------------------

def make_everything(path):
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    msp.add_point((1, 2, 3), dxfattribs={"layer": "POINTS"})
    msp.add_solid([(0, 0), (10, 0), (0, 5), (10, 5)])
    msp.add_trace([(0, 10), (10, 10), (0, 12), (10, 12)])
    msp.add_3dface([(0, 0, 0), (1, 0, 1), (1, 1, 2), (0, 1, 1)], dxfattribs={"invisible": 5})
    msp.add_linear_dim(base=(0, 20), p1=(0, 15), p2=(30, 15)).render()
    msp.add_linear_dim(base=(40, 20), p1=(40, 15), p2=(60, 25), angle=30).render()
    msp.add_aligned_dim(p1=(0, 30), p2=(20, 40), distance=5).render()
    msp.add_radius_dim(center=(50, 50), radius=10, angle=45).render()
    msp.add_diameter_dim(center=(80, 50), radius=10, angle=30).render()
    msp.add_angular_dim_3p(base=(100, 70), center=(100, 50), p1=(120, 50), p2=(100, 70)).render()
    msp.add_angular_dim_2l(base=(130, 60), line1=((120, 40), (140, 40)), line2=((120, 40), (140, 55))).render()
    msp.add_arc_dim_3p(base=(160, 70), center=(160, 50), p1=(175, 50), p2=(160, 65)).render()
    msp.add_ordinate_x_dim(feature_location=(200, 10), offset=(0, 10), origin=(190, 0)).render()
    msp.add_ordinate_y_dim(feature_location=(200, 10), offset=(10, 0), origin=(190, 0)).render()
    image_def = doc.add_image_def(filename="shop-photo.png", size_in_pixel=(640, 480))
    msp.add_image(image_def, insert=(0, 100), size_in_units=(6.4, 4.8), rotation=0)
    msp.add_wipeout([(0, 120), (10, 120), (10, 130), (0, 130)])
    mesh = msp.add_mesh()
    with mesh.edit_data() as data:
        data.vertices = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
        data.faces = [(0, 1, 2, 3)]
    ml = msp.add_multileader_mtext("Standard")
    ml.set_content("Note", char_height=2.5)
    ml.add_leader_line(ezdxf.render.mleader.ConnectionSide.left, [(300, 300)])
    ml.build(insert=ezdxf.math.Vec2(310, 305))
    solid = msp.add_3dsolid()
    solid.sat = ["400 0 1 0", "16 ASM-BODY 1.0 0", "End-of-ACIS-data"]
    # Blocks no one references, one nested in the other, and arrowhead blocks.
    inner = doc.blocks.new("UNUSED_INNER")
    inner.add_line((0, 0), (1, 1))
    outer = doc.blocks.new("UNUSED_OUTER")
    outer.add_blockref("UNUSED_INNER", (5, 5))
    outer.add_point((0, 0))
    for arrow in (ezdxf.ARROWS.closed_filled, ezdxf.ARROWS.architectural_tick, ezdxf.ARROWS.dot):
        ezdxf.ARROWS.create_block(doc.blocks, arrow)
    # Paper space holds some too.
    psp = doc.layout("Layout1")
    psp.add_point((5, 5))
    psp.add_wipeout([(0, 0), (5, 0), (5, 5)])
    table_block = doc.blocks.new_anonymous_block("T")
    table_block.add_line((0, 0), (20, 0))
    table_block.add_text("cell", dxfattribs={"insert": (1, 1), "height": 2})
    doc.saveas(path)
    add_table(path, table_block)


def add_table(path, block):
    """ezdxf reads tables but does not make them: one is put in by hand."""
    groups = read_groups(path)
    seed = next(i for i, g in enumerate(groups) if g == (9, "$HANDSEED"))
    handle = groups[seed + 1][1]
    groups[seed + 1] = (5, format(int(handle, 16) + 1, "X"))
    msp = next(r for r in records(groups, "BLOCKS") if (2, "*Model_Space") in r)
    msp_record = dict(msp)[330]
    table = [(0, "ACAD_TABLE"), (5, handle), (330, msp_record), (100, "AcDbEntity"), (8, "0"),
             (100, "AcDbBlockReference"), (2, block.name), (10, "0.0"), (20, "200.0"), (30, "0.0"),
             (100, "AcDbTable"), (280, "0"), (343, block.block_record_handle), (11, "1.0"), (21, "0.0"),
             (31, "0.0"), (90, "22"), (91, "1"), (92, "1"), (93, "0"), (94, "0"), (95, "0"), (96, "0"),
             (141, "5.0"), (142, "20.0"), (171, "1"), (172, "0"), (173, "0"), (174, "0"), (175, "1"),
             (176, "1"), (91, "262177"), (178, "0"), (145, "0.0"), (92, "0"), (1, "cell")]
    at = next(i for i, g in enumerate(groups) if g == (2, "ENTITIES")) + 1
    groups[at:at] = table
    write_groups(path, groups)


def make_bad_handles(path):
    """Ellipses and dimensions whose handles repeat a line's; one entity without any."""
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    line = msp.add_line((0, 0), (1, 0))
    for k in range(8):
        msp.add_ellipse((k * 10, 0), major_axis=(3, 0), ratio=0.5)
    for k in range(7):
        msp.add_linear_dim(base=(k * 10, 20), p1=(k * 10, 15), p2=(k * 10 + 5, 15)).render()
    msp.add_circle((0, 50), 3)
    doc.saveas(path)
    groups = read_groups(path)
    out, kind = [], None
    for code, value in groups:
        if code == 0:
            kind = value
        if code == 5 and kind in ("ELLIPSE", "DIMENSION"):
            value = line.dxf.handle
        if code == 5 and kind == "CIRCLE":
            continue
        out.append((code, value))
    write_groups(path, out, tail="this is no DXF any more\n\x1a\x00\n")


# ---- the comparison -----------------------------------------------------------------------------

def kind_of(e):
    """The entity's type as the host reads it: a plain 2D POLYLINE (not 3D,
    not a mesh, not fitted to a curve or a spline, without other
    applications' data on its vertices) is a lightweight one, as the host
    converts an older drawing's polylines when it opens it."""
    kind = e.dxftype()
    if kind == "POLYLINE" and e.get_mode() == "AcDb2dPolyline" and not e.dxf.flags & 6 and \
            not any(v.dxf.flags & 25 or v.xdata for v in e.vertices):
        return "LWPOLYLINE"
    return kind


def contents(doc):
    """Per layout and block: how many entities of each kind."""
    out = {}
    for layout in doc.layouts:
        out[f"layout {layout.name}"] = collections.Counter(kind_of(e) for e in layout)
    for block in doc.blocks:
        if block.name.lower().startswith(("*model_space", "*paper_space")):
            continue
        # A dimension's own block is drawn anew from the dimension on saving,
        # so only its presence is compared.
        if block.name.upper().startswith("*D"):
            out[f"block {block.name}"] = collections.Counter()
            continue
        out[f"block {block.name}"] = collections.Counter(kind_of(e) for e in block)
    return out


def round_trip(qevhost, module, original, tmp, kept_kinds):
    saved = Path(tmp) / (original.stem + "-saved.dxf")
    transcript = qevrun.run_on_drawing(qevhost, module, original, [f"save {saved}"], tmp)
    if not check(saved.exists(), f"{original.name}: nothing saved:\n{transcript}"):
        return
    a = ezdxf.readfile(str(original))
    b = ezdxf.readfile(str(saved))
    auditor = b.audit()
    check(not auditor.has_errors, f"{original.name}: audit errors: {[e.message for e in auditor.errors]}")
    ca, cb = contents(a), contents(b)
    check(set(ca) == set(cb), f"{original.name}: layouts and blocks differ: {set(ca) ^ set(cb)}")
    for where in set(ca) & set(cb):
        check(ca[where] == cb[where], f"{original.name}: {where}: {dict(ca[where])} became {dict(cb[where])}")
    ka, kb = kept_records(original), kept_records(saved)
    check(ka == kb, f"{original.name}: entities kept as read differ:\n  {ka - kb}\n  {kb - ka}")
    for kind in kept_kinds:
        check(f"{kind} entities are not modelled and are kept as read" in transcript,
              f"{original.name}: the transcript does not say {kind} was kept:\n{transcript}")
    return b


# ---- whole drawings as ezdxf reads them ------------------------------------------------------

def read_any(path):
    """ezdxf's document of a file, read by its recover mode when the strict
    reader refuses it (a stray ENDSEC)."""
    try:
        return ezdxf.readfile(str(path))
    except ezdxf.DXFStructureError:
        return ezdxf.recover.readfile(str(path))[0]


def audit_codes(doc):
    """What ezdxf's audit reports, by kind; None when the audit itself fails
    (ezdxf 0.18 fails on some R12 drawings)."""
    try:
        auditor = doc.audit()
    except Exception:  # noqa: BLE001 - a fault of the judge, not of the drawing
        return None
    return collections.Counter((e.code, e.message.split(" ")[0]) for e in auditor.errors + auditor.fixes)


def layout_contents(doc):
    return {layout.name: collections.Counter(kind_of(e) for e in layout) for layout in doc.layouts}


def named_blocks(doc):
    return {b.name for b in doc.blocks if not b.name.startswith("*")}


def xdata_of(entity):
    if entity.xdata is None or not entity.xdata.data:
        return None
    out = []
    for app in sorted(entity.xdata.data):
        for tag in entity.xdata.get(app):
            value = tuple(tag.value) if isinstance(tag.value, (tuple, ezdxf.math.Vec3)) else tag.value
            out.append((tag.code, value))
    return tuple(out)


def all_xdata(doc):
    """Every record's extended data, by its handle and type."""
    found = {}
    for e in doc.entitydb.values():
        if e.dxf.handle is None or e.dxftype() in ("LAYOUT", "BLOCK", "ENDBLK"):
            continue
        data = xdata_of(e)
        if data:
            found[(e.dxftype(), e.dxf.handle)] = data
    return found


def looks(doc):
    """Each entity's colour and linetype as written, by handle."""
    found = {}
    for space in list(doc.layouts) + [b for b in doc.blocks if not b.is_any_layout]:
        for e in space:
            if e.dxf.handle:
                found[e.dxf.handle] = (kind_of(e), e.dxf.get("color", 256), e.dxf.get("linetype", "BYLAYER").upper())
    return found


def spline_curves(doc):
    """Each layout's and block's splines in order: points along the curve
    and the curve's size."""
    out = {}
    for space in list(doc.layouts) + [b for b in doc.blocks if not b.is_any_layout]:
        name = getattr(space, "name", None)
        curves = []
        for spline in space.query("SPLINE"):
            tool = spline.construction_tool()
            points = list(tool.points([t / 40 * tool.max_t for t in range(41)]))
            box = ezdxf.math.BoundingBox(points)
            curves.append((points, box.size.magnitude if box.has_data else 1.0))
        if curves:
            out[name] = curves
    return out


def layout_names_in_file(path):
    """The names the file's LAYOUT records give, read from its groups."""
    names = set()
    for r in records(read_groups(path), "OBJECTS"):
        if r[0] == (0, "LAYOUT") and (100, "AcDbLayout") in r:
            names.add(dict(r[r.index((100, "AcDbLayout")):]).get(1))
    return names


def compare_whole(name, a, b, original):
    ca, cb = layout_contents(a), layout_contents(b)
    # ezdxf passes over a layout whose link to its block is broken; one that
    # comes back mended (its block record names it) is no loss.
    mended = {n for n in set(cb) - set(ca) if n in layout_names_in_file(original) and not cb[n]}
    check(ca == {n: c for n, c in cb.items() if n not in mended}, f"{name}: layouts differ: {ca} became {cb}")
    # ezdxf makes every arrow block when it reads an R13 or R14 drawing:
    # only the blocks the file holds count.
    in_file = {dict(r).get(2, "").lower() for r in records(read_groups(original), "BLOCKS") if r[0] == (0, "BLOCK")}
    ba, bb = {n for n in named_blocks(a) if n.lower() in in_file}, named_blocks(b)
    check(ba == bb, f"{name}: named blocks differ: lost {ba - bb}, gained {bb - ba}")
    xa, xb = all_xdata(a), all_xdata(b)
    for key in xa.keys() | xb.keys():
        check(xa.get(key) == xb.get(key), f"{name}: extended data of {key}: {xa.get(key)} became {xb.get(key)}")
    la, lb = looks(a), looks(b)
    # Only the file's own entities: ezdxf makes the arrow blocks of an R14
    # drawing with handles of its choosing.
    held = {dict(r).get(5) for section in ("ENTITIES", "BLOCKS") for r in records(read_groups(original), section)}
    changed = {h: (la[h], lb[h]) for h in la.keys() & lb.keys() & held if la[h] != lb[h]}
    check(not changed, f"{name}: colours or linetypes changed: {dict(list(changed.items())[:5])}")
    sa, sb = spline_curves(a), spline_curves(b)
    check(set(sa) == set(sb), f"{name}: splines are in {set(sa)}, then in {set(sb)}")
    for where in set(sa) & set(sb):
        if not check(len(sa[where]) == len(sb[where]), f"{name}: {where}: {len(sa[where])} splines became {len(sb[where])}"):
            continue
        for k, ((pa, size), (pb, _)) in enumerate(zip(sa[where], sb[where])):
            moved = max(p.distance(q) for p, q in zip(pa, pb))
            check(moved <= 1e-6 * max(size, 1.0), f"{name}: {where}: spline {k} moves by {moved}")


def round_trip_whole(qevhost, module, original, tmp):
    """Opened and saved, then opened and saved again: the judge's comparison."""
    saved, transcript = qevrun.save_twice(qevhost, module, original, tmp)
    if saved is None:
        return None
    try:
        b = ezdxf.readfile(str(saved))
    except Exception as e:  # noqa: BLE001
        check(False, f"{original.name}: ezdxf refuses the saved file: {e}")
        return transcript
    a = read_any(original)
    compare_whole(original.name, a, b, original)
    before, after = audit_codes(a), audit_codes(b)
    check(after is not None, f"{original.name}: ezdxf's audit fails on the saved file")
    if after is not None:
        new = after - (before or collections.Counter())
        check(not new, f"{original.name}: the audit of the saved file reports what the input's did not: {dict(new)}")
    check("1001\nSTANDIN" not in saved.read_text(encoding="utf-8"), f"{original.name}: the saved file carries our data")
    return transcript


def main():
    qevhost, module = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="qevforeign-") as tmp:
        tmp = Path(tmp)
        corpus = foreign_corpus.public_files() + foreign_corpus.make_all(tmp)
        for original in corpus:
            transcript = round_trip_whole(qevhost, module, original, tmp)
            if original.name == "stray-endsec.dxf" and transcript is not None:
                check("stray" in transcript, f"{original.name}: the transcript does not say what was mended:\n{transcript}")
        everything = tmp / "everything.dxf"
        make_everything(everything)
        saved = round_trip(qevhost, module, everything, tmp, KEPT)
        if saved is not None:
            check(saved.entitydb.get(saved.modelspace().query("IMAGE")[0].dxf.image_def_handle) is not None,
                  "the image lost its definition")
        bad = tmp / "bad-handles.dxf"
        make_bad_handles(bad)
        saved = round_trip(qevhost, module, bad, tmp, [])
        if saved is not None:
            handles = [e.dxf.handle for e in saved.entitydb.values()]
            check(len(handles) == len(set(handles)), "the saved file repeats handles")
    return report()


if __name__ == "__main__":
    sys.exit(main())
