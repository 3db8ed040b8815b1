#!/usr/bin/python3
"""Our drawing files as an independent DXF reader (ezdxf) sees them.

check_with_ezdxf.py UNIT_TESTS QEVHOST MODULE SUPPORT_DIR

1. The frame drawings in SUPPORT_DIR: read and audited without errors, each
   with the frame's block and, in model space, every title-block tag; the
   material-kind ticks have empty defaults; the sheet lies centred on the
   base point.
2. qevhost opens a frame drawing and saves it: the saved file reads and
   audits without errors and holds the frame's block with its tags.
3. Drawings written by ezdxf (blocks, attributes with Chinese texts, lines,
   circles, arcs, texts, polylines; in UTF-8, in a code page and with
   \\U+ escapes) go through qevhost (open, save) and come back the same.
4. Every drawing the unit tests keep for this check (QEV_DXF_CHECK_DIR)
   holds the blocks, references and attribute values the tests wrote, and
   the entity kinds, layers, styles and current styles, curves and hatches
   spanning what they span in our reading.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

import ezdxf
import ezdxf.bbox

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import qevrun  # noqa: E402
from findings import check, report  # noqa: E402

FRAME_TAGS = {
    "CUSTOMER", "PRODUCTNAME", "C'PN", "PRODUCTNO", "PN", "DRAW'NO.", "PART'NAME", "MAT'L", "THICK", "LEN",
    "QTY", "DRAW", "DRAW'D", "SCALE", "SHEET", "BURR", "APPR.", "E'REV.", "ECN DATE", "BURRLEVEL",
    "ECN'SPECIFICATION", "FACADE", "NOTE1", "NOTE2", "FINISH", "UNIT", "WIDTH", "STDMAT", "MATKIND",
    "J", "A", "P", "B", "Z", "C", "VTHCODE", "BENDQTY", "HOLEQTY", "MAXLEN",
}
TICKS = {"J", "A", "P", "B", "Z", "C"}
# The sheets in drawing units: the A3 and the upright A4 sheet are drawn
# 210/297 unit per mm, so the frame insertion's scale rule fits them to a
# window of their paper.
SHEETS = {"RAVO-V3": (420 * 210 / 297, 210), "VOVI-A4L": (297, 210), "VOVI-A4P": (210 * 210 / 297, 210)}

def read_audited(path, audit=True):
    doc = ezdxf.readfile(str(path))
    if not audit:
        return doc
    auditor = doc.audit()
    check(not auditor.has_errors,
          f"{path.name}: audit errors: {[e.message for e in auditor.errors]}")
    return doc


def attdefs(layout):
    return {e.dxf.tag: e for e in layout if e.dxftype() == "ATTDEF"}


def check_frame_drawing(path, name):
    doc = read_audited(path)
    width, height = SHEETS[name]
    check(name in doc.blocks, f"{path.name}: no block {name}")
    for where, layout in (("model space", doc.modelspace()),
                          (f"block {name}", doc.blocks.get(name, []))):
        defs = attdefs(layout)
        check(set(defs) == FRAME_TAGS, f"{path.name}: {where} tags differ: {set(defs) ^ FRAME_TAGS}")
        for tick in TICKS & set(defs):
            check(defs[tick].dxf.text == "", f"{path.name}: {where}: tick {tick} has a default")
    check(tuple(doc.header["$INSBASE"])[:2] == (0, 0), f"{path.name}: base point is not the origin")
    extmin, extmax = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    check(all(abs(a - b) < 1e-6 for a, b in zip((*extmin[:2], *extmax[:2]),
                                                 (-width / 2, -height / 2, width / 2, height / 2))),
          f"{path.name}: the sheet is not centred on the base point")


def make_foreign_drawing(path, version, codepage=None):
    doc = ezdxf.new(version)
    if codepage:
        doc.encoding = codepage
    doc.layers.add("标注", color=3)
    doc.layers.add("BORDER", color=1)
    block = doc.blocks.new("标题栏", base_point=(5, 5))
    block.add_line((0, 0), (100, 0), dxfattribs={"layer": "BORDER"})
    block.add_attdef("NAME", (1, 1), dxfattribs={"height": 2.5, "prompt": "名称", "text": "默认名称"})
    block.add_attdef("QTY", (1, 5), dxfattribs={"height": 2.5, "prompt": "数量", "text": "1"})
    block.add_attdef("CONST", (1, 9), dxfattribs={"height": 2.5, "text": "固定", "flags": 2})
    msp = doc.modelspace()
    msp.add_line((0.1, 0.2), (1 / 3, 2 / 3), dxfattribs={"layer": "BORDER"})
    msp.add_circle((10.5, -3.25), 7.125, dxfattribs={"color": 5})
    msp.add_arc((1, 2), 3, 30, 271.5)
    msp.add_text("中文文字 %%c20", dxfattribs={"height": 3.5, "rotation": 30, "insert": (4, 4), "layer": "标注"})
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0), (10, 10)], format="xyseb", close=True)
    ref = msp.add_blockref("标题栏", (200, 100), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 90})
    ref.add_auto_attribs({"NAME": "支架", "QTY": "十二"})
    doc.saveas(path)


def plain(value):
    """ezdxf leaves the \\U+ escapes of texts as they stand; we decode them."""
    if isinstance(value, str):
        return re.sub(r"\\[Uu]\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), value)
    if isinstance(value, tuple):
        return tuple(plain(v) for v in value)
    return value


def entity_signature(e):
    return plain(raw_signature(e))


def raw_signature(e):
    kind = e.dxftype()
    d = e.dxf
    base = (kind, d.layer, d.get("color", 256))
    if kind == "LINE":
        return base + (tuple(d.start), tuple(d.end))
    if kind == "CIRCLE":
        return base + (tuple(d.center), d.radius)
    if kind == "ARC":
        return base + (tuple(d.center), d.radius, d.start_angle, d.end_angle)
    if kind in ("TEXT", "ATTDEF", "ATTRIB"):
        extra = ()
        if kind != "TEXT":
            extra = (d.tag, d.get("flags", 0)) + ((d.get("prompt"),) if kind == "ATTDEF" else ())
        return base + (d.text, tuple(d.insert), d.height, d.get("rotation", 0)) + extra
    if kind == "LWPOLYLINE":
        return base + (e.closed, tuple(tuple(p) for p in e.get_points("xyseb")))
    if kind == "INSERT":
        return base + (d.name, tuple(d.insert), d.get("xscale", 1), d.get("yscale", 1), d.get("rotation", 0),
                       tuple(entity_signature(a) for a in e.attribs))
    return base


def compare_drawings(original, saved, label):
    a = read_audited(original, audit=False)
    b = read_audited(saved)
    sa = [entity_signature(e) for e in a.modelspace()]
    sb = [entity_signature(e) for e in b.modelspace()]
    check(sa == sb, f"{label}: model space differs:\n  {sa}\n  {sb}")
    for block in a.blocks:
        if block.name.lower() in ("*model_space", "*paper_space"):
            continue
        other = b.blocks.get(plain(block.name))
        if not check(other is not None, f"{label}: block {block.name} is lost"):
            continue
        check(tuple(block.block.dxf.base_point) == tuple(other.block.dxf.base_point),
              f"{label}: base point of {block.name} differs")
        check([entity_signature(e) for e in block] == [entity_signature(e) for e in other],
              f"{label}: block {block.name} differs")
    for layer in a.layers:
        name = plain(layer.dxf.name)
        other = b.layers.get(name) if b.layers.has_entry(name) else None
        if check(other is not None, f"{label}: layer {layer.dxf.name} is lost"):
            check(other.color == layer.color, f"{label}: colour of layer {layer.dxf.name} differs")


def check_kept_drawing(dxf_path):
    expected = json.loads(dxf_path.with_suffix(".json").read_text(encoding="utf-8"))
    doc = read_audited(dxf_path)
    for name, tags in expected["blocks"].items():
        if not check(name in doc.blocks, f"{dxf_path.name}: no block {name}"):
            continue
        found = [e.dxf.tag for e in doc.blocks[name] if e.dxftype() == "ATTDEF"]
        check(found == tags, f"{dxf_path.name}: block {name} has tags {found}, not {tags}")
    refs = [e for e in doc.modelspace() if e.dxftype() == "INSERT"]
    check(len(refs) == len(expected["references"]),
          f"{dxf_path.name}: {len(refs)} references, not {len(expected['references'])}")
    for ref, want in zip(refs, expected["references"]):
        check(ref.dxf.name == want["block"], f"{dxf_path.name}: reference of {ref.dxf.name}, not {want['block']}")
        check((ref.dxf.insert.x, ref.dxf.insert.y) == (want["x"], want["y"]),
              f"{dxf_path.name}: reference at {tuple(ref.dxf.insert)}, not {(want['x'], want['y'])}")
        values = [[a.dxf.tag, a.dxf.text] for a in ref.attribs]
        check(values == want["attributes"], f"{dxf_path.name}: attributes {values}, not {want['attributes']}")
    check_kept_contents(dxf_path, doc, expected)


# Kinds whose extents ezdxf measures from their own geometry (curves through fine chords).
MEASURED = {"LINE", "CIRCLE", "ARC", "LWPOLYLINE", "ELLIPSE", "SPLINE", "POLYLINE", "HATCH"}


def check_kept_contents(dxf_path, doc, expected):
    """Model space, tables and current styles as the drawing's JSON lists them."""
    name = dxf_path.name
    entities = list(doc.modelspace())
    found = [[e.dxftype(), e.dxf.layer, e.dxf.get("style", "") if e.dxftype() in ("TEXT", "MTEXT") else ""]
             for e in entities]
    check(found == expected["entities"], f"{name}: model space is {found}, not {expected['entities']}")
    for index, x0, y0, x1, y1, slack in expected["extents"]:
        if index >= len(entities) or entities[index].dxftype() not in MEASURED:
            check(False, f"{name}: entity {index} is no measured kind")
            continue
        box = ezdxf.bbox.extents([entities[index]])
        tol = 0.01 + slack
        got = (box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y)
        check(all(abs(a - b) <= tol for a, b in zip(got, (x0, y0, x1, y1))),
              f"{name}: entity {index} ({entities[index].dxftype()}) spans {got}, not {(x0, y0, x1, y1)}")
    for layer, color in expected["layers"].items():
        if check(doc.layers.has_entry(layer), f"{name}: no layer {layer}"):
            check(doc.layers.get(layer).color == color, f"{name}: layer {layer} is not of colour {color}")
    for style, (font, width) in expected["styles"].items():
        if check(doc.styles.has_entry(style), f"{name}: no text style {style}"):
            entry = doc.styles.get(style)
            check((entry.dxf.font, entry.dxf.width) == (font, width),
                  f"{name}: text style {style} is {(entry.dxf.font, entry.dxf.width)}, not {(font, width)}")
    for style, dimscale in expected["dimstyles"].items():
        if check(doc.dimstyles.has_entry(style), f"{name}: no dimension style {style}"):
            check(doc.dimstyles.get(style).dxf.get("dimscale", 1.0) == dimscale,
                  f"{name}: dimension style {style} is not of scale {dimscale}")
    for variable, value in expected["header"].items():
        check(doc.header.get(variable) == value, f"{name}: {variable} is {doc.header.get(variable)}, not {value}")


def main():
    unit_tests, qevhost, module, support = sys.argv[1:5]
    support = Path(support)
    with tempfile.TemporaryDirectory(prefix="qevezdxf-") as tmp:
        tmp = Path(tmp)
        for name in SHEETS:
            check_frame_drawing(support / f"{name}.dwg", name)

        saved = tmp / "a4l-saved.dxf"
        qevrun.run_on_drawing(qevhost, module, support / "VOVI-A4L.dwg", [f"save {saved}"], tmp)
        if check(saved.exists(), "qevhost saved no drawing"):
            doc = read_audited(saved)
            if check("VOVI-A4L" in doc.blocks, "the saved frame drawing lacks the block VOVI-A4L"):
                check(set(attdefs(doc.blocks["VOVI-A4L"])) == FRAME_TAGS, "the saved frame block lost tags")

        for version, codepage in (("R2000", None), ("R2000", "gbk"), ("R2010", None)):
            label = f"ezdxf {version} {codepage or ''}".strip()
            original = tmp / f"foreign-{version}-{codepage}.dxf"
            make_foreign_drawing(original, version, codepage)
            copy = tmp / f"foreign-{version}-{codepage}-saved.dxf"
            qevrun.run_on_drawing(qevhost, module, original, [f"save {copy}"], tmp)
            if check(copy.exists(), f"{label}: qevhost saved nothing"):
                compare_drawings(original, copy, label)
                text = copy.read_bytes().decode("utf-8")
                check("\\U+" not in text and "支架" in text, f"{label}: texts are not written as UTF-8")

        kept = tmp / "kept"
        kept.mkdir()
        env = dict(os.environ, QEV_DXF_CHECK_DIR=str(kept))
        run = subprocess.run([unit_tests, "--gtest_filter=DxfTest.*:BlockAttributesTest.*:FrameInsertTest.*:"
                                          "EntityFileTest.*"],
                             env=env, capture_output=True, timeout=300)
        check(run.returncode == 0, "unit tests failed:\n" + run.stdout.decode("utf-8", "replace")[-3000:])
        drawings = sorted(kept.glob("*.dxf"))
        check(len(drawings) >= 3, f"only {len(drawings)} drawings kept by the unit tests")
        for path in drawings:
            check_kept_drawing(path)
    return report()


if __name__ == "__main__":
    sys.exit(main())
