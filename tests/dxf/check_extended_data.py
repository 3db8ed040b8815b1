#!/usr/bin/python3
"""Other applications' extended data comes back from a save on every record.

check_extended_data.py QEVHOST MODULE

Drawings made with ezdxf (R12, R2000, R2013) carry extended data of an
application of their own on every record they hold: entities of the kinds
the drawing models and of those it keeps as read, the attributes of a
block reference, the vertices and end of a polyline's sequence, a block's
BLOCK and ENDBLK, every table record and every object (dictionaries,
layouts, styles, extension records...). A file of the R13 form, written
here, holds dictionaries beyond the root and group ones with data of the
ACAD application; a plain 2D polyline has data on its sequence's end alone. Each goes through qevhost (open, save, and open and save
again); ezdxf reads the saved file and finds the same data on each record,
and the second save is the first byte for byte.
"""
import sys
import tempfile
from pathlib import Path

import ezdxf

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import qevrun  # noqa: E402
from findings import check, report  # noqa: E402

APP = "SHOPX"


def tag_all(doc):
    """Data of APP on every record ezdxf holds, naming the record; their count."""
    if APP not in doc.appids:
        doc.appids.new(APP)
    records = list(doc.entitydb.values())
    for n, e in enumerate(records):
        if e.dxftype() in ("CLASS",) or not hasattr(e, "set_xdata"):
            continue
        e.set_xdata(APP, [(1000, f"{e.dxftype()} {n}"), (1070, n % 32000), (1040, n / 4)])


def every_kind(version):
    def make(path):
        doc = ezdxf.new(version, setup=True)
        msp = doc.modelspace()
        msp.add_line((0, 0), (1, 1))
        msp.add_circle((0, 0), 1)
        msp.add_text("t")
        msp.add_polyline3d([(0, 0, 0), (1, 0, 1), (1, 1, 2)])
        msp.add_polyline2d([(0, 0), (5, 0), (5, 5)])
        msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0)).render()
        block = doc.blocks.new("B")
        block.add_line((0, 0), (1, 0))
        block.add_attdef("TAG", (0, 0))
        msp.add_blockref("B", (5, 5)).add_attrib("TAG", "v", (5, 5))
        if version != "R12":
            msp.add_lwpolyline([(0, 0), (1, 0), (1, 1)])
            msp.add_mtext("m")
            msp.add_wipeout([(0, 10), (5, 10), (5, 15)])
            doc.ucs.new("SHOP_UCS")
            doc.views.new("SHOP_VIEW")
            doc.objects.add_xrecord(doc.rootdict.dxf.handle).reset([(1, "kept")])
        tag_all(doc)
        doc.saveas(path)
    make.__name__ = f"every_kind_{version}"
    return make


def dictionaries_r13(path):
    """The OBJECTS of an R13 file: no layouts, dictionaries beyond the root
    and group ones, data of the ACAD application on them."""
    groups = [
        (0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1012"), (9, "$HANDSEED"), (5, "40"), (0, "ENDSEC"),
        (0, "SECTION"), (2, "TABLES"),
        (0, "TABLE"), (2, "APPID"), (5, "9"), (70, "1"),
        (0, "APPID"), (5, "12"), (100, "AcDbSymbolTableRecord"), (100, "AcDbRegAppTableRecord"), (2, "ACAD"),
        (70, "0"), (0, "ENDTAB"), (0, "ENDSEC"),
        (0, "SECTION"), (2, "ENTITIES"),
        (0, "LINE"), (5, "20"), (100, "AcDbEntity"), (8, "0"), (100, "AcDbLine"), (10, "0"), (20, "0"), (30, "0"),
        (11, "1"), (21, "1"), (31, "0"), (0, "ENDSEC"),
        (0, "SECTION"), (2, "OBJECTS"),
        (0, "DICTIONARY"), (5, "C"), (100, "AcDbDictionary"), (3, "ACAD_GROUP"), (350, "D"),
        (3, "ACAD_MLINESTYLE"), (350, "17"), (1001, "ACAD"), (1000, "root"),
        (0, "DICTIONARY"), (5, "D"), (102, "{ACAD_REACTORS"), (330, "C"), (102, "}"), (100, "AcDbDictionary"),
        (1001, "ACAD"), (1000, "groups"),
        (0, "DICTIONARY"), (5, "17"), (102, "{ACAD_REACTORS"), (330, "C"), (102, "}"), (100, "AcDbDictionary"),
        (3, "STANDARD"), (350, "18"), (1001, "ACAD"), (1000, "styles"), (1070, "3"),
        (0, "MLINESTYLE"), (5, "18"), (102, "{ACAD_REACTORS"), (330, "17"), (102, "}"), (100, "AcDbMlineStyle"),
        (2, "STANDARD"), (70, "0"), (3, ""), (62, "256"), (51, "90.0"), (52, "90.0"), (71, "2"), (49, "0.5"),
        (62, "256"), (6, "BYLAYER"), (49, "-0.5"), (62, "256"), (6, "BYLAYER"), (1001, "ACAD"), (1000, "style"),
        (0, "ENDSEC"), (0, "EOF")]
    path.write_text("".join(f"{c:3d}\n{v}\n" for c, v in groups), encoding="utf-8")


def polyline_end(path):
    """A plain 2D polyline (read as a lightweight one) whose sequence end alone carries data."""
    doc = ezdxf.new("R2000")
    doc.appids.new(APP)
    polyline = doc.modelspace().add_polyline2d([(0, 0), (5, 0), (5, 5)])
    polyline.seqend.set_xdata(APP, [(1000, "the end"), (1070, 7)])
    polyline.set_xdata(APP, [(1000, "the polyline")])
    doc.saveas(path)


CASES = [every_kind("R12"), every_kind("R2000"), every_kind("R2013"), dictionaries_r13, polyline_end]


def extended_data(doc):
    """Per record holding any: (type, the first text of its data) -> every application's data."""
    found = {}
    for e in doc.entitydb.values():
        xdata = getattr(e, "xdata", None)
        if not xdata or not xdata.data:
            continue
        apps = {app: [(t.code, str(t.value)) for t in tags] for app, tags in xdata.data.items() if app != "STANDIN"}
        if not apps:
            continue
        first = next((v for tags in apps.values() for c, v in tags if c == 1000), "")
        found[(e.dxftype(), first)] = apps
    return found


def main():
    host, module = sys.argv[1:3]
    for make in CASES:
        with tempfile.TemporaryDirectory(prefix="qevxdata-") as tmp:
            original = Path(tmp) / f"{make.__name__}.dxf"
            make(original)
            saved, _ = qevrun.save_twice(host, module, original, tmp)
            if saved is None:
                continue
            before, after = extended_data(ezdxf.readfile(original)), extended_data(ezdxf.readfile(saved))
            check(len(before) > 1, f"{make.__name__}: the drawing made holds {len(before)} records with data")
            for key, apps in before.items():
                check(after.get(key) == apps, f"{make.__name__}: the {key[0]} {key[1]!r} holds {after.get(key)} "
                                              f"after the save, not {apps}")
    return report()


if __name__ == "__main__":
    sys.exit(main())
