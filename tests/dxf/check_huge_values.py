#!/usr/bin/python3
"""Every drawing the host opens, it can save, whatever its numbers.

check_huge_values.py QEVHOST MODULE BUILD

Drawings made with ezdxf whose values are each finite but near the largest
number (a dimension style's scale, text height, arrow and extension sizes;
the header's scales and sizes; texts placed by an alignment point; block
references scaled and arrayed; circles, arcs, polylines reaching the end of
the range) open in qevhost, take a frame (the insertion dialog against a copy
of the sample database; one over a window near the largest number), save, and the saved file opens again in qevhost and
in ezdxf, with the values the user gave still there. A save that leaves out a
part derived from those values (a line of a dimension's picture whose end is
past the range of numbers) says so in the transcript; the others say nothing
of the kind. The saved file saved again is the first byte for byte.
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import ezdxf

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import qevrun  # noqa: E402
from findings import check, report  # noqa: E402

BIG = 1e308
LEFT_OUT = "left out: parts of dimension pictures whose size is no number"


def dimension_style(doc, msp):
    style = doc.dimstyles.get("Standard")
    style.dxf.dimscale = BIG
    style.dxf.dimtxt = BIG
    msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0), dimstyle="Standard")


def dimension_sizes(doc, msp):
    style = doc.dimstyles.get("Standard")
    style.dxf.dimscale = BIG
    style.dxf.dimasz = BIG
    style.dxf.dimexe = BIG
    msp.add_radius_dim(center=(50, 50), radius=10, angle=45, dimstyle="Standard")
    msp.add_angular_dim_3p(base=(100, 70), center=(100, 50), p1=(120, 50), p2=(100, 70), dimstyle="Standard")


def header(doc, msp):
    for name in ("$DIMSCALE", "$DIMTXT", "$DIMASZ", "$LTSCALE", "$TEXTSIZE"):
        doc.header[name] = BIG
    msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0), dimstyle="Standard")


def texts(doc, msp):
    msp.add_text("huge", dxfattribs={"height": BIG, "width": BIG, "insert": (BIG, BIG)})
    # Placed by its alignment point: its start lies a width past the range away.
    msp.add_text("aligned", dxfattribs={"height": BIG, "width": BIG, "halign": 2, "valign": 2,
                                        "insert": (0, 0), "align_point": (BIG, 0)})
    msp.add_mtext("huge\\Pnote", dxfattribs={"char_height": BIG, "width": BIG, "insert": (-BIG, -BIG)})


def references(doc, msp):
    block = doc.blocks.new("B")
    block.add_text("t", dxfattribs={"height": BIG})
    block.add_circle((BIG, BIG), BIG)
    block.add_attdef("TAG", (0, 0), dxfattribs={"height": BIG})
    outer = doc.blocks.new("C")
    outer.add_blockref("B", (BIG, 0), dxfattribs={"xscale": BIG, "yscale": BIG})
    ref = msp.add_blockref("B", (0, 0), dxfattribs={"xscale": BIG, "yscale": -BIG, "zscale": BIG})
    ref.add_attrib("TAG", "v", (0, 0), dxfattribs={"height": BIG})
    msp.add_blockref("C", (0, 0), dxfattribs={"xscale": BIG, "yscale": BIG})


def arrays(doc, msp):
    block = doc.blocks.new("B")
    block.add_line((0, 0), (1, 1))
    msp.add_blockref("B", (0, 0)).grid(size=(3, 4), spacing=(BIG, BIG))
    msp.add_blockref("B", (-BIG, -BIG), dxfattribs={"xscale": BIG}).grid(size=(2, 2), spacing=(BIG, -BIG))


def curves(doc, msp):
    msp.add_circle((BIG, BIG), BIG)
    msp.add_circle((-BIG, -BIG), BIG)
    msp.add_arc((0, 0), BIG, 0, 90)
    msp.add_ellipse((BIG, 0), (BIG, 0), 1)
    msp.add_lwpolyline([(-BIG, 0), (BIG, 0), (BIG, BIG)], dxfattribs={"const_width": BIG})
    msp.add_line((-BIG, -BIG), (BIG, BIG))


def frame_window(doc, msp):
    msp.add_circle((5e306, 2e306), 1e306)


# The window the frame is placed in: its corners.
WINDOW = ((0, 0), (594, 210))
# (maker, whether the save leaves a part out, what the saved file must still hold[, the frame's window])
CASES = [
    (dimension_style, True, lambda doc: doc.dimstyles.get("Standard").dxf.dimscale == BIG
     and doc.dimstyles.get("Standard").dxf.dimtxt == BIG),
    (dimension_sizes, True, lambda doc: doc.dimstyles.get("Standard").dxf.dimasz == BIG),
    (header, False, lambda doc: doc.header["$LTSCALE"] == BIG and doc.header["$TEXTSIZE"] == BIG),
    (texts, False, lambda doc: sorted(t.dxf.height for t in doc.modelspace().query("TEXT")) == [BIG, BIG]),
    (references, False, lambda doc: BIG in {r.dxf.xscale for r in doc.modelspace().query("INSERT")}),
    (arrays, False, lambda doc: BIG in {r.dxf.column_spacing for r in doc.modelspace().query("INSERT")}),
    (curves, False, lambda doc: BIG in {c.dxf.radius for c in doc.modelspace().query("CIRCLE")}),
    # A frame scaled to a window near the largest number: its texts' sizes are worked out past 1e154.
    (frame_window, False, lambda doc: len(doc.modelspace().query("CIRCLE")) == 1, ((0, 0), (1e307, 5e306))),
]

FIELDS = ((115, "P-9"), (116, "支架"), (117, "SPCC"), (118, "1.5"))


def session(drawing, first, again, window):
    fill = "".join(f"click #102 {i}\nsettext #102 {i} \"{text}\"\n" for i, text in FIELDS)
    return (f"open {drawing}\ncommand qev_InsertFrame\n{fill}tick #102 158\ntick #102 130\nclick #102 插入\n"
            f"point {window[0][0]},{window[0][1]}\npoint {window[1][0]},{window[1][1]}\nsave {first}\nopen {first}\nsave {again}\n")


def run_case(host, module, build, make, leaves_out, holds, window, tmp):
    name = make.__name__
    doc = ezdxf.new("R2010", setup=True)
    make(doc, doc.modelspace())
    drawing, first, again = tmp / f"{name}.dxf", tmp / f"{name}-saved.dxf", tmp / f"{name}-again.dxf"
    doc.saveas(drawing)
    server = qevrun.copy_sample_server(build, tmp)
    (tmp / "out").mkdir()
    script = tmp / "session.script"
    script.write_text(session(drawing, first, again, window), encoding="utf-8")
    command = qevrun.host_command(host, module, tmp, "--server", f"ShopServer={server}", "--drive",
                                  f"F={tmp / 'out'}", script)
    done = subprocess.run(command, capture_output=True, cwd=tmp, timeout=300)
    said = done.stdout.decode("utf-8", "replace")
    tail = said[-2500:] + done.stderr.decode("utf-8", "replace")[-1000:]
    check(done.returncode == 0, f"{name}: exit {done.returncode}:\n{tail}")
    check("插入图框命令完成!" in said, f"{name}: no frame inserted:\n{tail}")
    if not check(first.exists() and again.exists(), f"{name}: not saved:\n{tail}"):
        return
    check(first.read_bytes() == again.read_bytes(), f"{name}: the saved drawing saved again gives another file")
    check((LEFT_OUT in said) == leaves_out,
          f"{name}: the transcript {'lacks' if leaves_out else 'holds'} the line {LEFT_OUT!r}:\n{tail}")
    try:
        saved = ezdxf.readfile(first)
    except Exception as e:  # noqa: BLE001 - any refusal is the finding
        check(False, f"{name}: ezdxf cannot read the saved file: {e}")
        return
    check(holds(saved), f"{name}: the saved file lost the values given")
    check(any(r.dxf.name == "RAVO-V3" for r in saved.modelspace().query("INSERT")),
          f"{name}: the saved file holds no frame")


def main():
    host, module, build = sys.argv[1:4]
    for make, leaves_out, holds, *window in CASES:
        with tempfile.TemporaryDirectory(prefix="qevhuge-") as tmp:
            run_case(host, module, build, make, leaves_out, holds, window[0] if window else WINDOW, Path(tmp))
    return report()


if __name__ == "__main__":
    os.environ.setdefault("LC_ALL", "C.UTF-8")
    sys.exit(main())
