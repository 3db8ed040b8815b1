#!/usr/bin/python3
"""What the drawing does not model comes back from a save as it was read.

check_kept_as_read.py QEVHOST MODULE

Drawings made with ezdxf (and touched up as other writers write them) go
through qevhost (open, save, and open and save again); ezdxf reads the
original and the saved file and compares them:

  * header variables by name and value, $DWGCODEPAGE included, and the
    VPORT records (snap, grid, aspect, centre, height) with their XDATA;
  * an MTEXT of a 2018 file whose embedded-object section repeats its
    insertion point in a group 11: its direction, and the section itself;
  * hatches whose boundaries hold every kind of edge (lines, arcs both ways,
    elliptic arcs, splines with knots, weights, fit points and tangents),
    and a solid one named "_SOLID": paths, edges and the solid flag;
  * texts with caret-encoded control characters, a dimension's stacked
    override text, a LEADER's link to its MTEXT, and table records named in
    capitals (STANDARD, CONTINUOUS);
  * POLYLINEs fitted to a spline (2D and 3D) or a curve, and one with
    another application's data on its vertices: flags, vertices and data;
    a plain 2D one saved as the lightweight polyline the host reads;
  * a file whose header variables go on after the HEADER section's end
    opens, with one line in the transcript, and keeps them.

The second save is the first byte for byte.
"""
import math
import sys
import tempfile
from pathlib import Path

import ezdxf

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import qevrun  # noqa: E402
from findings import check, report  # noqa: E402

def close(a, b, tol=1e-9):
    if a is None or b is None:
        return a is None and b is None
    if isinstance(a, str) or isinstance(b, str):
        return a == b
    if hasattr(a, "__iter__") or hasattr(b, "__iter__"):
        if not (hasattr(a, "__iter__") and hasattr(b, "__iter__")):
            return False
        a, b = list(a), list(b)
        return len(a) == len(b) and all(close(x, y, tol) for x, y in zip(a, b))
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return math.isclose(a, b, rel_tol=tol, abs_tol=tol)
    return a == b


def same_value(a, b):
    """Two values of groups: equal texts, or equal numbers however written."""
    if a.strip() == b.strip():
        return True
    try:
        return close(float(a), float(b))
    except ValueError:
        return False


# ---- raw DXF text ---------------------------------------------------------------------------

def read_groups(path):
    lines = path.read_bytes().decode("utf-8", "replace").splitlines()
    return [(int(lines[i]), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def write_groups(path, groups):
    path.write_text("".join(f"{c:3d}\n{v}\n" for c, v in groups), encoding="utf-8")


def header_values(path):
    """Header variables as the file holds them: name -> list of (code, value)."""
    out, name, inside = {}, None, False
    for code, value in read_groups(path):
        if (code, value) == (2, "HEADER"):
            inside = True
            continue
        if inside and code == 0:
            break
        if inside and code == 9:
            name = value
            out[name] = []
        elif inside and name:
            out[name].append((code, value))
    return out


# ---- qevhost ----------------------------------------------------------------------------------

# ---- header and viewports ---------------------------------------------------------------------

SETTINGS = {
    "$INSUNITS": 4, "$MEASUREMENT": 1, "$LTSCALE": 2.5, "$CELTSCALE": 0.5, "$PSLTSCALE": 0, "$PDMODE": 35,
    "$PDSIZE": 1.5, "$LUNITS": 2, "$LUPREC": 3, "$AUNITS": 1, "$AUPREC": 2, "$ANGBASE": 90.0, "$ANGDIR": 1,
    "$DIMSCALE": 2.0, "$TEXTSIZE": 3.5, "$DWGCODEPAGE": "ANSI_949",
}


def make_settings(path):
    doc = ezdxf.new("R2010", setup=True)
    for name, value in SETTINGS.items():
        doc.header[name] = value
    doc.appids.new("SHOPAPP")
    active = doc.viewports.get_config("*Active")[0]
    active.dxf.snap_spacing = (2.5, 5)
    active.dxf.grid_spacing = (10, 20)
    active.dxf.grid_on = 1
    active.dxf.aspect_ratio = 1.75
    active.dxf.center = (120, 80)
    active.dxf.height = 150
    active.set_xdata("SHOPAPP", [(1000, "active view"), (1070, 7)])
    saved = doc.viewports.new("SAVED")
    saved.dxf.center = (10, 20)
    saved.dxf.height = 30
    saved.dxf.aspect_ratio = 2
    saved.dxf.snap_spacing = (1, 1)
    saved.set_xdata("SHOPAPP", [(1000, "saved view")])
    doc.modelspace().add_line((0, 0), (100, 50))
    doc.saveas(path)


VPORT_ATTRIBS = ("center", "height", "aspect_ratio", "snap_spacing", "grid_spacing", "grid_on", "snap_on",
                 "snap_base", "direction", "target", "lower_left", "upper_right", "view_mode", "circle_sides")


def viewports(doc):
    out = {}
    for vp in doc.viewports:
        attribs = {a: vp.dxf.get(a) for a in VPORT_ATTRIBS}
        out.setdefault(vp.dxf.name, []).append((attribs, vp.get_xdata("SHOPAPP") if vp.has_xdata("SHOPAPP") else None))
    return out


def check_settings(original, saved):
    before, after = header_values(original), header_values(saved)
    # $ACADVER names the saved file's own level; $HANDSEED and the extents are the save's.
    for name, value in before.items():
        if name in ("$ACADVER", "$HANDSEED", "$EXTMIN", "$EXTMAX"):
            continue
        if not check(name in after, f"{original.name}: the header variable {name} is gone"):
            continue
        a, b = value, after[name]
        same = len(a) == len(b) and all(ca == cb and same_value(va, vb) for (ca, va), (cb, vb) in zip(a, b))
        check(same, f"{original.name}: {name} was {a}, is {b}")
    # The core's three lead or close the header; the others keep their order.
    core = ("$ACADVER", "$DWGCODEPAGE", "$HANDSEED")
    names = [n for n in after if n in before and n not in core]
    check(names == [n for n in before if n in after and n not in core],
          f"{original.name}: the header variables changed order")
    a, b = viewports(ezdxf.readfile(str(original))), viewports(ezdxf.readfile(str(saved)))
    check(set(a) == set(b), f"{original.name}: viewport records {sorted(a)} became {sorted(b)}")
    for name in set(a) & set(b):
        check(len(a[name]) == len(b[name]), f"{original.name}: {len(a[name])} viewports {name} became {len(b[name])}")
        for (attribs, xdata), (attribs2, xdata2) in zip(a[name], b[name]):
            for key in VPORT_ATTRIBS:
                check(close(attribs[key], attribs2[key]),
                      f"{original.name}: viewport {name}: {key} was {attribs[key]}, is {attribs2[key]}")
            check(xdata == xdata2, f"{original.name}: viewport {name}: its XDATA was {xdata}, is {xdata2}")


# ---- the 2018 MTEXT ---------------------------------------------------------------------------

def embedded_section(groups):
    """The groups of each MTEXT from its 101 group on, up to its extended data."""
    out, current, inside = [], None, False
    for code, value in groups:
        if code == 0:
            if current is not None:
                out.append(current)
            current, inside = ([] if value == "MTEXT" else None), False
            continue
        if current is None:
            continue
        if code == 101:
            inside = True
        if code >= 1000:
            inside = False
        if inside:
            current.append((code, value))
    return out


def make_mtext_2018(path):
    """The drawing, and beside it (…-plain.dxf) the same without the embedded
    objects, which tells what the texts' directions are."""
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    msp.add_mtext("turned by 30 degrees", dxfattribs={"insert": (100, 50), "rotation": 30, "char_height": 2.5,
                                                       "width": 40})
    msp.add_mtext("along its own axis", dxfattribs={"insert": (10, 5), "text_direction": (0, 1, 0),
                                                     "char_height": 2.5})
    doc.saveas(plain_of(path))
    groups, out, in_mtext = read_groups(plain_of(path)), [], False
    for code, value in groups:
        if code == 0 and in_mtext:
            # The section newer programs write: the insertion point again in group 11.
            insert = next(v for c, v in reversed(out) if c == 10)
            out += [(101, "Embedded Object"), (70, "1"), (10, "1.0"), (20, "0.0"), (30, "0.0"), (11, insert),
                    (21, "50.0"), (31, "0.0"), (40, "40.0"), (41, "0.0"), (42, "38.5"), (43, "2.5"), (71, "2"),
                    (72, "1"), (44, "40.0"), (45, "0.0"), (73, "0"), (74, "0"), (46, "0.0")]
        if code == 0:
            in_mtext = value == "MTEXT"
        out.append((code, value))
    write_groups(path, out)


def plain_of(path):
    return path.with_name(path.stem + "-plain.dxf")


def check_mtext(original, saved):
    a = list(ezdxf.readfile(str(plain_of(original))).modelspace().query("MTEXT"))
    b = list(ezdxf.readfile(str(saved)).modelspace().query("MTEXT"))
    if not check(len(a) == len(b) == 2, f"{original.name}: {len(a)} MTEXTs became {len(b)}"):
        return
    for x, y in zip(a, b):
        check(x.text == y.text, f"{original.name}: MTEXT {x.text!r} became {y.text!r}")
        check(close(x.dxf.insert, y.dxf.insert), f"{original.name}: MTEXT {x.text!r} moved")
        check(math.isclose(x.get_rotation(), y.get_rotation(), abs_tol=1e-9),
              f"{original.name}: MTEXT {x.text!r} turned from {x.get_rotation()} to {y.get_rotation()} degrees")
    ea, eb = embedded_section(read_groups(original)), embedded_section(read_groups(saved))
    check(ea == eb, f"{original.name}: the embedded-object sections were {ea}, are {eb}")


# ---- hatches ------------------------------------------------------------------------------------

def make_hatches(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    hatch = msp.add_hatch(color=3)
    hatch.set_pattern_fill("ANSI31", scale=0.5)
    edges = hatch.paths.add_edge_path()
    edges.add_line((0, 0), (100, 0))
    edges.add_arc((100, 20), radius=20, start_angle=-90, end_angle=90, ccw=True)
    edges.add_ellipse((80, 40), major_axis=(20, 0), ratio=0.5, start_angle=0, end_angle=180, ccw=True)
    edges.add_spline(control_points=[(60, 40), (40, 60), (20, 30), (0, 40)],
                     knot_values=[0, 0, 0, 0, 1, 1, 1, 1], weights=[1, 2, 0.5, 1], degree=3)
    edges.add_line((0, 40), (0, 0))
    inner = hatch.paths.add_edge_path(flags=0)
    inner.add_arc((50, 20), radius=5, start_angle=0, end_angle=360, ccw=False)
    fitted = msp.add_hatch(color=5)
    path2 = fitted.paths.add_edge_path()
    path2.add_spline(fit_points=[(200, 0), (230, 20), (260, 0), (230, -20), (200, 0)],
                     control_points=[(200, 0), (215, 30), (245, 30), (260, 0), (245, -30), (215, -30), (200, 0)],
                     knot_values=[0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1], degree=3,
                     start_tangent=(1, 2), end_tangent=(1, -2))
    solid = msp.add_hatch(color=1)
    solid.paths.add_polyline_path([(0, 100), (50, 100), (50, 150), (0, 150)], is_closed=True)
    solid.dxf.solid_fill = 1
    solid.dxf.pattern_name = "_SOLID"
    doc.saveas(path)


EDGE_ATTRIBS = ("start", "end", "center", "radius", "major_axis", "ratio", "start_angle", "end_angle", "ccw",
                "degree", "rational", "periodic", "knot_values", "control_points", "weights", "fit_points",
                "start_tangent", "end_tangent")


def hatch_paths(hatch):
    out = []
    for p in hatch.paths:
        if p.type == ezdxf.entities.boundary_paths.BoundaryPathType.POLYLINE:
            out.append(("polyline", p.path_type_flags, [tuple(v) for v in p.vertices], p.is_closed))
            continue
        edges = []
        for e in p.edges:
            edges.append((e.type, {a: getattr(e, a) for a in EDGE_ATTRIBS if hasattr(e, a)}))
        out.append(("edges", p.path_type_flags, edges))
    return out


def same_paths(a, b):
    if len(a) != len(b):
        return False
    for x, y in zip(a, b):
        if x[:2] != y[:2]:
            return False
        if x[0] == "polyline":
            if not close([c for v in x[2] for c in v], [c for v in y[2] for c in v]):
                return False
            continue
        if len(x[2]) != len(y[2]):
            return False
        for (tx, ax), (ty, ay) in zip(x[2], y[2]):
            if tx != ty or set(ax) != set(ay):
                return False
            for key in ax:
                u, v = ax[key], ay[key]
                if u is None or v is None:
                    if (u is None) != (v is None):
                        return False
                    continue
                flat = lambda s: [c for p in s for c in (p if hasattr(p, "__iter__") else [p])]  # noqa: E731
                if not close(flat(u) if hasattr(u, "__iter__") else u, flat(v) if hasattr(v, "__iter__") else v):
                    return False
    return True


def check_hatches(original, saved):
    a = list(ezdxf.readfile(str(original)).modelspace().query("HATCH"))
    b = list(ezdxf.readfile(str(saved)).modelspace().query("HATCH"))
    if not check(len(a) == len(b), f"{original.name}: {len(a)} hatches became {len(b)}"):
        return
    for k, (x, y) in enumerate(zip(a, b)):
        check(x.dxf.pattern_name == y.dxf.pattern_name,
              f"{original.name}: hatch {k}: pattern {x.dxf.pattern_name} became {y.dxf.pattern_name}")
        check(x.dxf.solid_fill == y.dxf.solid_fill,
              f"{original.name}: hatch {k}: solid flag {x.dxf.solid_fill} became {y.dxf.solid_fill}")
        pa, pb = hatch_paths(x), hatch_paths(y)
        check(same_paths(pa, pb), f"{original.name}: hatch {k}: paths\n  {pa}\nbecame\n  {pb}")


# ---- texts, leaders and names -------------------------------------------------------------------

TEXTS = ["@: abc^@def", "tab^Iend", "x^ y", "plain"]


def make_texts(path):
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    for k, t in enumerate(TEXTS):
        msp.add_text(t, dxfattribs={"insert": (0, 10 * k), "height": 2.5})
    dim = msp.add_linear_dim(base=(0, 60), p1=(0, 50), p2=(30, 50), text="\\S0.01^ 0.02;")
    dim.render()
    mtext = msp.add_mtext("note", dxfattribs={"insert": (60, 60), "char_height": 2.5})
    leader = msp.add_leader([(40, 40), (55, 55), (60, 60)])
    leader.dxf.annotation_type = 0
    leader.dxf.annotation_handle = mtext.dxf.handle
    leader.dxf.has_hookline = 1
    leader.dxf.text_height = 2.5
    leader.dxf.text_width = 10
    doc.saveas(path)
    # Names as some programs spell them.
    text = path.read_text(encoding="utf-8")
    text = text.replace("\nStandard\n", "\nSTANDARD\n").replace("\nContinuous\n", "\nCONTINUOUS\n")
    path.write_text(text, encoding="utf-8")


def check_texts(original, saved):
    a, b = ezdxf.readfile(str(original)), ezdxf.readfile(str(saved))
    ta = [t.dxf.text for t in a.modelspace().query("TEXT")]
    tb = [t.dxf.text for t in b.modelspace().query("TEXT")]
    check(ta == tb, f"{original.name}: texts {ta} became {tb}")
    da = [d.dxf.text for d in a.modelspace().query("DIMENSION")]
    db = [d.dxf.text for d in b.modelspace().query("DIMENSION")]
    check(da == db, f"{original.name}: dimension texts {da} became {db}")
    la, lb = a.modelspace().query("LEADER"), b.modelspace().query("LEADER")
    if check(len(la) == len(lb) == 1, f"{original.name}: LEADERs {len(la)} became {len(lb)}"):
        x, y = la[0], lb[0]
        for key in ("annotation_type", "has_hookline", "text_height", "text_width", "path_type"):
            check(x.dxf.get(key) == y.dxf.get(key), f"{original.name}: the LEADER's {key} {x.dxf.get(key)} became "
                                                       f"{y.dxf.get(key)}")
        target = b.entitydb.get(y.dxf.get("annotation_handle", "0"))
        check(target is not None and target.dxftype() == "MTEXT" and target.text == "note",
              f"{original.name}: the LEADER lost its MTEXT ({y.dxf.get('annotation_handle')})")
    for table in ("styles", "linetypes", "dimstyles", "layers"):
        na = sorted(r.dxf.name for r in getattr(a, table))
        nb = sorted(r.dxf.name for r in getattr(b, table))
        check(set(na) <= set(nb), f"{original.name}: {table} {na} became {nb}")


# ---- polylines -------------------------------------------------------------------------------------

def make_polylines(path):
    """POLYLINEs fitted to a spline (2D and 3D, the control frame beside the
    fitted vertices) and to a curve (added vertices, tangents, arcs), one
    with another application's data on its vertices, and a plain 2D one
    with widths and arcs (which the host opens as a lightweight one)."""
    doc = ezdxf.new("R2000")
    doc.appids.new("SHOP")
    msp = doc.modelspace()
    spline = msp.add_polyline2d([], dxfattribs={"layer": "0", "color": 3})
    spline.dxf.flags = 4
    spline.dxf.smooth_type = 6
    spline.append_vertices([(0, 0), (10, 10), (20, 0), (30, 10)], dxfattribs={"flags": 16})
    spline.append_vertices([(0, 0), (7.5, 5.25), (15, 5), (22.5, 4.75), (30, 10)], dxfattribs={"flags": 8})
    curve = msp.add_polyline2d([], dxfattribs={"default_start_width": 0.5, "default_end_width": 0.5})
    curve.dxf.flags = 2 | 1
    quarter = math.tan(math.pi / 8)
    curve.append_vertex((110, 0), dxfattribs={"bulge": quarter, "flags": 2, "tangent": 90})
    curve.append_vertex((100, 10), dxfattribs={"bulge": quarter, "flags": 1, "start_width": 1, "end_width": 2})
    curve.append_vertex((90, 0), dxfattribs={"bulge": quarter, "flags": 2, "tangent": 270})
    curve.append_vertex((100, -10), dxfattribs={"bulge": quarter, "flags": 1})
    space = msp.add_polyline3d([], dxfattribs={"flags": 8 | 4})
    space.dxf.smooth_type = 5
    space.append_vertices([(0, 50, 0), (10, 60, 5), (20, 50, 10)], dxfattribs={"flags": 32 | 16})
    space.append_vertices([(0, 50, 0), (10, 57.5, 5), (20, 50, 10)], dxfattribs={"flags": 32 | 8})
    marked = msp.add_polyline2d([(200, 0), (210, 0), (210, 10)], close=True)
    marked.vertices[1].set_xdata("SHOP", [(1000, "corner B"), (1070, 2)])
    msp.add_polyline2d([(300, 0, 0.5, 1, 0.25), (310, 0, 0, 0, 0), (310, 10, 0, 0, 0)], format="xyseb",
                       close=True, dxfattribs={"layer": "Outline", "color": 1})
    doc.saveas(path)


def vertices_of(polyline):
    return [(tuple(v.dxf.location), v.dxf.flags, v.dxf.get("bulge", 0), v.dxf.get("start_width", 0),
             v.dxf.get("end_width", 0), v.dxf.get("tangent", 0) if v.dxf.flags & 2 else None,
             v.get_xdata("SHOP") if v.has_xdata("SHOP") else None) for v in polyline.vertices]


def check_polylines(original, saved):
    a, b = ezdxf.readfile(str(original)).modelspace(), ezdxf.readfile(str(saved)).modelspace()
    kept, plain = list(a.query("POLYLINE"))[:-1], list(a.query("POLYLINE"))[-1]
    back = list(b.query("POLYLINE"))
    if not check(len(back) == len(kept), f"{original.name}: {len(kept)} POLYLINEs kept became {len(back)}"):
        return
    for k, (x, y) in enumerate(zip(kept, back)):
        for key in ("flags", "smooth_type", "default_start_width", "default_end_width", "color"):
            check(x.dxf.get(key) == y.dxf.get(key),
                  f"{original.name}: POLYLINE {k}: {key} {x.dxf.get(key)} became {y.dxf.get(key)}")
        check(x.get_mode() == y.get_mode(), f"{original.name}: POLYLINE {k}: {x.get_mode()} became {y.get_mode()}")
        va, vb = vertices_of(x), vertices_of(y)
        check(close([v[:6] for v in va], [v[:6] for v in vb]) and [v[6] for v in va] == [v[6] for v in vb],
              f"{original.name}: POLYLINE {k}: vertices\n  {va}\nbecame\n  {vb}")
    lw = list(b.query("LWPOLYLINE"))
    if check(len(lw) == 1, f"{original.name}: the plain 2D POLYLINE is no single LWPOLYLINE: {len(lw)}"):
        y = lw[0]
        check(close([tuple(v.dxf.location)[:2] + (v.dxf.get("start_width", 0), v.dxf.get("end_width", 0),
                                                   v.dxf.get("bulge", 0)) for v in plain.vertices],
                    list(y.get_points("xyseb"))),
              f"{original.name}: the plain POLYLINE's vertices became {list(y.get_points('xyseb'))}")
        check(y.closed and y.dxf.layer == "Outline" and y.dxf.color == 1 and y.dxf.handle == plain.dxf.handle,
              f"{original.name}: the plain POLYLINE became closed {y.closed}, layer {y.dxf.layer}, colour "
              f"{y.dxf.color}, handle {y.dxf.handle} (was {plain.dxf.handle})")


# ---- header variables after the header -----------------------------------------------------------

def make_header_outside(path):
    doc = ezdxf.new("R2000")
    doc.header["$LTSCALE"] = 4.0
    doc.header["$PDMODE"] = 3
    doc.modelspace().add_circle((0, 0), 5)
    doc.saveas(path)
    groups = read_groups(path)
    start = groups.index((2, "HEADER"))
    end = next(i for i in range(start, len(groups)) if groups[i] == (0, "ENDSEC"))
    seed = next(i for i in range(start, end) if groups[i] == (9, "$HANDSEED"))
    # The writer's way: the section ends after $HANDSEED, the variables go on outside it.
    moved = groups[seed + 2:end]
    out = groups[:seed + 2] + [(0, "ENDSEC")] + moved + [(0, "ENDSEC")] + groups[end + 1:]
    write_groups(path, out)


def check_header_outside(original, saved, transcript):
    after = header_values(saved)
    check(after.get("$LTSCALE") == [(40, "4.0")] or close(float(after.get("$LTSCALE", [(40, "0")])[0][1]), 4.0),
          f"{original.name}: $LTSCALE is {after.get('$LTSCALE')}")
    check(after.get("$PDMODE") == [(70, "3")] or after.get("$PDMODE") == [(70, "     3")],
          f"{original.name}: $PDMODE is {after.get('$PDMODE')}")
    lines = [line for line in transcript.splitlines() if "HEADER" in line]
    check(len(lines) == 1, f"{original.name}: the transcript should say once what was mended:\n{transcript}")


def main():
    qevhost, module = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="qevkept-") as tmp:
        tmp = Path(tmp)
        cases = [("settings.dxf", make_settings, check_settings), ("mtext-2018.dxf", make_mtext_2018, check_mtext),
                 ("hatches.dxf", make_hatches, check_hatches), ("texts.dxf", make_texts, check_texts),
                 ("polylines.dxf", make_polylines, check_polylines)]
        for name, make, judge in cases:
            original = tmp / name
            make(original)
            saved, _ = qevrun.save_twice(qevhost, module, original, tmp)
            if saved is not None:
                judge(original, saved)
        original = tmp / "header-outside.dxf"
        make_header_outside(original)
        saved, transcript = qevrun.save_twice(qevhost, module, original, tmp)
        if saved is not None:
            check_header_outside(original, saved, transcript)
    return report()


if __name__ == "__main__":
    sys.exit(main())
