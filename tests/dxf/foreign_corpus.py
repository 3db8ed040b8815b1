"""Drawings of the kinds users bring from other programs, made with ezdxf
(and one mended by hand), for check_foreign_roundtrip.py.

make_all(folder) writes them and gives their paths; the public drawings of
corpus/ are listed by public_files().
"""
import math
from pathlib import Path

import ezdxf
from ezdxf.math import Vec3

HERE = Path(__file__).resolve().parent


def public_files():
    return sorted(p for p in (HERE / "corpus").iterdir() if p.suffix.lower() == ".dxf")


def splines(path):
    """Splines by control points (open, closed, rational, of degree 2 and
    5), by fit points with and without tangents, in model space and a block."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    control = [(0, 0), (10, 25), (30, 40), (55, 12), (70, 30), (90, 0)]
    msp.add_open_spline(control, degree=3)
    msp.add_open_spline(control, degree=2, dxfattribs={"color": 1})
    msp.add_open_spline(control, degree=5)
    msp.add_rational_spline(control, weights=[1, 2, 0.5, 3, 1, 1], degree=3)
    # Closed ones: the first three control points again, uniform knots.
    ring = [(0, 100), (20, 120), (40, 100), (20, 80)]
    msp.add_open_spline(ring + ring[:3], degree=3, knots=list(range(11))).closed = True
    ring = [(100, 100), (120, 120), (140, 100), (120, 80)]
    msp.add_rational_spline(ring + ring[:3], weights=[1, 3, 1, 3, 1, 3, 1], degree=3, knots=list(range(11))).closed = True
    msp.add_spline([(0, 300), (15, 320), (40, 290), (60, 310)])
    tangents = msp.add_spline([(0, 400), (15, 420), (40, 390), (60, 410)])
    tangents.dxf.start_tangent = (1, 1, 0)
    tangents.dxf.end_tangent = (1, -1, 0)
    # A spline given both ways, as most CAD programs write those drawn through points.
    both = msp.add_spline([(100, 300), (120, 330), (150, 280), (170, 300)])
    both.control_points = [(100, 300), (105, 320), (125, 340), (150, 260), (165, 295), (170, 300)]
    both.knots = [0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1]
    part = doc.blocks.new("CONTOUR")
    part.add_open_spline([(0, 0), (3, 7), (9, 8), (12, 1)], degree=3)
    msp.add_blockref("CONTOUR", (200, 0))
    doc.saveas(path)


def layouts(path):
    """Two paper layouts besides the model, each with viewports, its own
    page setup and entities; R2018."""
    doc = ezdxf.new("R2018", setup=True)
    msp = doc.modelspace()
    msp.add_circle((50, 50), 20)
    msp.add_line((0, 0), (100, 100))
    first = doc.layout("Layout1")
    first.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm")
    first.add_viewport(center=(100, 100), size=(150, 100), view_center_point=(50, 50), view_height=120)
    first.add_text("SHEET 1", dxfattribs={"insert": (20, 20), "height": 5})
    second = doc.layouts.new("Layout2")
    second.page_setup(size=(297, 210), margins=(5, 5, 5, 5), units="mm", name="ISO_A4")
    second.add_viewport(center=(80, 80), size=(100, 80), view_center_point=(50, 50), view_height=80)
    second.add_viewport(center=(200, 80), size=(60, 60), view_center_point=(0, 0), view_height=40)
    second.add_line((0, 0), (297, 210))
    second.add_text("SHEET 2", dxfattribs={"insert": (20, 190), "height": 4})
    third = doc.layouts.new("Bending")
    third.add_circle((10, 10), 5)
    doc.saveas(path)


def extended_data(path):
    """Extended data of several applications on entities, a layer, a block
    record and a dimension's style overrides; an extension dictionary."""
    doc = ezdxf.new("R2010", setup=True)
    for app in ("QCAD", "SHOP_PART", "AcCmTransparency"):
        if app not in doc.appids:
            doc.appids.new(app)
    msp = doc.modelspace()
    line = msp.add_line((0, 0), (10, 0))
    line.set_xdata("QCAD", [(1000, "handle:1"), (1040, 2.5), (1070, 3)])
    line.set_xdata("SHOP_PART", [(1000, "钣金件"), (1002, "{"), (1071, 123456), (1010, (1, 2, 3)), (1002, "}")])
    circle = msp.add_circle((5, 5), 2)
    circle.set_xdata("SHOP_PART", [(1000, "hole"), (1041, 4.0), (1005, line.dxf.handle)])
    arc = msp.add_arc((0, 0), 5, 0, 90)
    arc.set_xdata("QCAD", [(1000, "arc")])
    text = msp.add_text("标注 text", dxfattribs={"insert": (0, 20), "height": 2.5})
    text.set_xdata("QCAD", [(1000, "t")])
    poly = msp.add_lwpolyline([(0, 0), (5, 0), (5, 5)], close=True)
    poly.set_xdata("SHOP_PART", [(1000, "outline"), (1070, 1)])
    layer = doc.layers.add("CUT", color=1)
    layer.set_xdata("AcCmTransparency", [(1071, 33554534)])
    block = doc.blocks.new("PART")
    block.add_line((0, 0), (1, 1)).set_xdata("QCAD", [(1000, "in a block")])
    doc.block_records.get("PART").set_xdata("SHOP_PART", [(1000, "record")])
    msp.add_blockref("PART", (30, 30))
    # Extension records hang off an entity through its extension dictionary.
    xdict = msp.add_line((0, 50), (10, 50)).new_extension_dict()
    xdict.add_xrecord("BEND_DATA").reset([(1, "up"), (40, 90.0)])
    hatch = msp.add_hatch(color=3)
    hatch.paths.add_polyline_path([(0, 60), (10, 60), (10, 70)], is_closed=True)
    hatch.set_xdata("QCAD", [(1000, "fill")])
    dim = msp.add_linear_dim(base=(0, -10), p1=(0, -5), p2=(30, -5),
                             override={"dimtxt": 3.5, "dimclrd": 2})
    dim.render()
    doc.saveas(path)


def meshes_and_bodies(path):
    """Polyface and polygon meshes, and ACIS bodies of every kind: REGION,
    BODY, 3DSOLID and SURFACE (R2007)."""
    doc = ezdxf.new("R2007")
    msp = doc.modelspace()
    face = msp.add_polyface()
    face.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    face.append_face([(0, 0, 0), (1, 0, 0), (0, 0, 1)])
    mesh = msp.add_polymesh(size=(3, 3))
    for m in range(3):
        for n in range(3):
            mesh.set_mesh_vertex((m, n), (m * 10, n * 10, math.sin(m + n)))
    sat = ["400 0 1 0", "16 ASM-BODY 1.0 0", "End-of-ACIS-data"]
    for add in (msp.add_region, msp.add_body, msp.add_3dsolid, msp.add_surface):
        body = add()
        body.sat = sat
    msp.add_line((0, 0), (5, 5))
    doc.saveas(path)


def chinese_sorted(path):
    """Chinese texts, an explicit colour 7 and linetype CONTINUOUS, a sort
    table and extension records in the OBJECTS section (R2013)."""
    doc = ezdxf.new("R2013", setup=True)
    msp = doc.modelspace()
    doc.layers.add("图层", color=3)
    entities = [
        msp.add_text("零件号 A-01", dxfattribs={"insert": (0, 0), "height": 3.5, "layer": "图层"}),
        msp.add_mtext("材料：不锈钢\\P厚度 2mm", dxfattribs={"insert": (0, 10), "char_height": 2.5}),
        msp.add_line((0, 0), (50, 0), dxfattribs={"color": 7, "linetype": "CONTINUOUS"}),
        msp.add_circle((25, 25), 10, dxfattribs={"color": 7}),
        msp.add_line((0, 5), (50, 5), dxfattribs={"linetype": "CONTINUOUS"}),
    ]
    msp.set_redraw_order({e.dxf.handle: format(0x300 - k, "X") for k, e in enumerate(entities)})
    xrecord = doc.rootdict.add_xrecord("SHOP_SETTINGS")
    xrecord.reset([(1, "钣金"), (40, 2.0), (70, 3)])
    shop = doc.rootdict.add_new_dict("SHOP_DATA")
    shop.add_xrecord("LAST_PART").reset([(1, "A-01")])
    # A text whose extrusion is not a unit vector.
    msp.add_text("tilted", dxfattribs={"insert": (3, 4), "height": 1, "extrusion": (2.5, 0, 0)})
    doc.saveas(path)


def r12(path):
    """An R12 drawing: blocks nobody references, attributes, polylines."""
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    for name in ("_ARCHTICK", "_CLOSED", "UNUSED"):
        block = doc.blocks.new(name)
        block.add_line((-1, -1), (1, 1))
    tag = doc.blocks.new("TAG")
    tag.add_attdef("NO", (0, 0), dxfattribs={"height": 2})
    ref = msp.add_blockref("TAG", (10, 10))
    ref.add_attrib("NO", "17", (10, 10))
    msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], dxfattribs={"color": 7})
    msp.add_polyline3d([(0, 0, 0), (10, 0, 5), (10, 10, 10)])
    msp.add_text("R12", dxfattribs={"insert": (0, 20)})
    doc.saveas(path)


def r14(path):
    """An R14 drawing: blocks nobody references (arrowheads), a dimension
    style naming one. ezdxf writes R2000 at least: the version is set by hand."""
    doc = ezdxf.new("R2000", setup=True)
    for arrow in (ezdxf.ARROWS.architectural_tick, ezdxf.ARROWS.closed, ezdxf.ARROWS.dot_small):
        ezdxf.ARROWS.create_block(doc.blocks, arrow)
    doc.modelspace().add_line((0, 0), (10, 10))
    doc.modelspace().add_aligned_dim(p1=(0, 0), p2=(10, 10), distance=2, dimstyle="EZ_MM_1_H25_CM").render()
    doc.saveas(path)
    text = path.read_text(encoding="utf-8")
    path.write_text(text.replace("$ACADVER\n  1\nAC1015", "$ACADVER\n  1\nAC1014", 1), encoding="utf-8")


def stray_endsec(path):
    """A public drawing as dxflib wrote it with one ENDSEC too many after the
    header: a careful reader passes over the stray one."""
    text = (HERE / "corpus" / "cloudcompare-dxflib.dxf").read_text(encoding="utf-8")
    marker = "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n"
    assert marker in text
    path.write_text(text.replace(marker, "  0\nENDSEC\n" + marker, 1), encoding="utf-8")


def nested_blocks(path, levels=8):
    """Blocks LEVELS deep: L0 is one line, each Lk inserts L(k-1) ten times in
    a row, along X for odd k and along Y for even k; model space holds the
    top one once at (100, 200), 10^LEVELS lines in all. The drawing's extents
    (lower left, upper right)."""
    doc = ezdxf.new("R2010")
    doc.blocks.new("L0").add_line((0, 0), (1, 1))
    size = [1.0, 1.0]
    for k in range(1, levels + 1):
        block = doc.blocks.new(f"L{k}")
        axis = 0 if k % 2 else 1
        step = size[axis] * 1.5
        for i in range(10):
            at = [0.0, 0.0]
            at[axis] = i * step
            block.add_blockref(f"L{k - 1}", at)
        size[axis] = 9 * step + size[axis]
    doc.modelspace().add_blockref(f"L{levels}", (100, 200))
    doc.saveas(path)
    return (100, 200), (100 + size[0], 200 + size[1])


MAKERS = [splines, layouts, extended_data, meshes_and_bodies, chinese_sorted, r12, r14, stray_endsec]


def make_all(folder):
    paths = []
    for make in MAKERS:
        path = Path(folder) / (make.__name__.replace("_", "-") + ".dxf")
        make(path)
        paths.append(path)
    return paths
