#!/usr/bin/python3
"""The process-table session measures the example part the same whatever
program and version wrote it.

check_older_writers.py QEVHOST MODULE BUILD

The example part is written again as older programs give it: by ezdxf as
R12 with and without handles, as R12 the way dxflib writes it (no handles,
no subclass markers, a dimension without its block), and as R2000 with its
closed outlines as heavy 2D POLYLINEs. examples/proc.script runs on each
against a copy of the sample database: the rows it writes must be those its
golden outputs name (6 holes, cut length 584, 120 x 60, one bend). The R12
part saved by the host must open in ezdxf, hold its outlines as closed
LWPOLYLINEs and give the same rows again.
"""
import io
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import ezdxf

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "support"))
sys.path.insert(0, str(HERE))
import check_writer_orders as orders  # noqa: E402
import qevrun  # noqa: E402

ROOT = qevrun.ROOT
PART = ROOT / "examples" / "part.dxf"


def text_of(doc):
    stream = io.StringIO()
    doc.write(stream)
    return stream.getvalue()


def r12_part(handles):
    """The part as ezdxf writes it in R12: its outlines 2D POLYLINEs, its
    dimensions with their blocks drawn by ezdxf."""
    source = ezdxf.readfile(PART)
    doc = ezdxf.new("R12")
    doc.header["$HANDLING"] = 1 if handles else 0
    for layer in source.layers:
        if layer.dxf.name not in doc.layers:
            doc.layers.new(layer.dxf.name, dxfattribs={"color": layer.dxf.color})
    style = source.dimstyles.get("MM")
    doc.dimstyles.new("MM", dxfattribs={k: style.dxf.get(k) for k in ("dimtxt", "dimasz", "dimexe", "dimexo", "dimgap")
                                        if style.dxf.hasattr(k)})
    msp = doc.modelspace()
    for e in source.modelspace():
        attribs = {"layer": e.dxf.layer}
        kind = e.dxftype()
        if kind == "LWPOLYLINE":
            msp.add_polyline2d([(x, y) for x, y, *_ in e.get_points("xy")], close=e.closed, dxfattribs=attribs)
        elif kind == "CIRCLE":
            msp.add_circle(e.dxf.center, e.dxf.radius, dxfattribs=attribs)
        elif kind == "LINE":
            msp.add_line(e.dxf.start, e.dxf.end, dxfattribs=attribs)
        elif kind == "DIMENSION":
            msp.add_linear_dim(base=e.dxf.defpoint, p1=e.dxf.defpoint2, p2=e.dxf.defpoint3, angle=e.dxf.angle,
                               dimstyle="MM", dxfattribs=attribs).render()
        else:
            raise ValueError(f"examples/part.dxf holds a {kind} this check cannot write as R12")
    return text_of(doc)


def heavy_part():
    """The part as R2000 with its closed outlines as heavy 2D POLYLINEs."""
    doc = ezdxf.readfile(PART)
    msp = doc.modelspace()
    for e in list(msp.query("LWPOLYLINE")):
        if e.closed:
            msp.add_polyline2d([(x, y) for x, y, *_ in e.get_points("xy")], close=True,
                               dxfattribs={"layer": e.dxf.layer})
            msp.delete_entity(e)
    doc.dxfversion = "AC1015"
    return text_of(doc)


def dxflib_part():
    """The part as dxflib writes R12: no handles and no subclass markers,
    codes right-aligned, the dimensions without blocks."""
    source = ezdxf.readfile(PART)
    out = []

    def g(code, value):
        if isinstance(value, float):
            value = repr(value)
        out.append(f"{code:>3}\n{value}\n")

    def xyz(code, p):
        for k, c in enumerate(tuple(p)[:3]):
            g(code + 10 * k, float(c))

    g(999, "dxflib 3.26.4.0")
    g(0, "SECTION"), g(2, "HEADER")
    g(9, "$ACADVER"), g(1, "AC1009"), g(9, "$HANDSEED"), g(5, "FFFF")
    g(9, "$INSBASE"), xyz(10, (0.0, 0.0, 0.0))
    g(0, "ENDSEC")
    g(0, "SECTION"), g(2, "TABLES")
    g(0, "TABLE"), g(2, "LTYPE"), g(70, 1)
    g(0, "LTYPE"), g(2, "CONTINUOUS"), g(70, 0), g(3, "Solid line"), g(72, 65), g(73, 0), g(40, 0.0)
    g(0, "ENDTAB")
    layers = [layer.dxf.name for layer in source.layers]
    g(0, "TABLE"), g(2, "LAYER"), g(70, len(layers))
    for name in layers:
        g(0, "LAYER"), g(2, name), g(70, 0), g(62, 7), g(6, "CONTINUOUS")
    g(0, "ENDTAB")
    g(0, "TABLE"), g(2, "STYLE"), g(70, 1)
    g(0, "STYLE"), g(2, "Standard"), g(70, 0), g(40, 0.0), g(41, 1.0), g(50, 0.0), g(71, 0), g(42, 2.5)
    g(3, "txt"), g(4, "")
    g(0, "ENDTAB")
    g(0, "TABLE"), g(2, "DIMSTYLE"), g(70, 1)
    g(0, "DIMSTYLE"), g(2, "Standard"), g(70, 0), g(40, 1.0), g(41, 2.5), g(42, 0.625), g(43, 3.75), g(44, 1.25)
    g(140, 2.5), g(141, 2.5), g(147, 0.625), g(77, 1)
    g(0, "ENDTAB")
    g(0, "ENDSEC")
    g(0, "SECTION"), g(2, "BLOCKS")
    for name in ("*Model_Space", "*Paper_Space"):
        g(0, "BLOCK"), g(8, "0"), g(2, name), g(70, 0), xyz(10, (0.0, 0.0, 0.0)), g(3, name), g(1, "")
        g(0, "ENDBLK"), g(8, "0")
    g(0, "ENDSEC")
    g(0, "SECTION"), g(2, "ENTITIES")
    for e in source.modelspace():
        kind = e.dxftype()
        layer = e.dxf.layer
        if kind == "LWPOLYLINE":
            g(0, "POLYLINE"), g(8, layer), g(6, "BYLAYER"), g(66, 1), g(70, 1 if e.closed else 0)
            xyz(10, (0.0, 0.0, 0.0))
            for x, y in e.get_points("xy"):
                g(0, "VERTEX"), g(8, layer), xyz(10, (x, y, 0.0))
            g(0, "SEQEND")
        elif kind == "CIRCLE":
            g(0, "CIRCLE"), g(8, layer), g(6, "BYLAYER"), xyz(10, e.dxf.center), g(40, e.dxf.radius)
        elif kind == "LINE":
            g(0, "LINE"), g(8, layer), g(6, "BYLAYER"), xyz(10, e.dxf.start), xyz(11, e.dxf.end)
        elif kind == "DIMENSION":
            g(0, "DIMENSION"), g(8, layer), g(6, "BYLAYER"), xyz(10, e.dxf.defpoint), xyz(11, e.dxf.text_midpoint)
            g(70, 0), g(1, ""), g(3, "Standard"), xyz(13, e.dxf.defpoint2), xyz(14, e.dxf.defpoint3)
            g(50, e.dxf.angle)
        else:
            raise ValueError(f"examples/part.dxf holds a {kind} this check cannot write as dxflib does")
    g(0, "ENDSEC")
    g(0, "EOF")
    return "".join(out)


VARIANTS = {
    "ezdxf R12 with handles": lambda: r12_part(True),
    "ezdxf R12 without handles": lambda: r12_part(False),
    "R12 as dxflib writes it": dxflib_part,
    "R2000 with heavy outlines": heavy_part,
}


def entities_of(text):
    """The type names of the ENTITIES section's records."""
    lines = text.splitlines()
    start = next(i for i in range(0, len(lines) - 1, 2) if lines[i].strip() == "2" and lines[i + 1] == "ENTITIES")
    kinds = []
    for i in range(start + 2, len(lines) - 1, 2):
        if lines[i].strip() == "0":
            if lines[i + 1] == "ENDSEC":
                break
            kinds.append(lines[i + 1])
    return kinds


def run_session(host, module, build, part, script, tmp):
    """The rows SCRIPT writes on PART (the drawing's text) and the transcript;
    None for the rows when the session failed."""
    examples = tmp / "examples"
    examples.mkdir()
    for f in (ROOT / "examples").iterdir():
        if f.name != "part.dxf":
            (examples / f.name).symlink_to(f)
    (examples / "part.dxf").write_text(part, encoding="utf-8")
    (tmp / "out").mkdir()
    server = qevrun.copy_sample_server(build, tmp)
    command = qevrun.host_command(host, module, tmp, "--server", f"ShopServer={server}", "--drive",
                                  f"F={tmp / 'out'}", script)
    done = subprocess.run(command, capture_output=True, cwd=tmp, timeout=300)
    said = done.stdout.decode("utf-8", "replace")
    if done.returncode != 0:
        return None, f"exit {done.returncode}:\n{said[-3000:]}"
    return orders.outputs.database_changes(Path(build) / "data" / "ShopServer" / "QevShop.db",
                                           server / "QevShop.db"), said


def measure(host, module, build, part):
    with tempfile.TemporaryDirectory(prefix="qevolder-") as tmp:
        return run_session(host, module, build, part, ROOT / "examples" / "proc.script", Path(tmp))


def resaved(host, module, build, part):
    """PART opened and saved by the host: the saved text, or None and why."""
    with tempfile.TemporaryDirectory(prefix="qevolder-") as tmp:
        script = Path(tmp) / "resave.script"
        script.write_text("open examples/part.dxf\nsave out/resaved.dxf\n", encoding="utf-8")
        rows, said = run_session(host, module, build, part, script, Path(tmp))
        saved = Path(tmp) / "out" / "resaved.dxf"
        if rows is None or not saved.exists():
            return None, said
        return saved.read_text(encoding="utf-8"), said


def check_saved(text):
    """What is wrong with the host's save of the R12 part as ezdxf reads it."""
    problems = []
    doc = ezdxf.read(io.StringIO(text))
    auditor = doc.audit()
    problems += [f"ezdxf's audit: {e.message}" for e in auditor.errors]
    msp = doc.modelspace()
    outlines = [e for e in msp.query("LWPOLYLINE") if e.closed]
    if len(outlines) != 2 or msp.query("POLYLINE"):
        problems.append(f"the outlines are saved as {[e.dxftype() for e in msp]}, not as two closed LWPOLYLINEs")
    for e in outlines:
        if e.dxf.layer != "0" or len(e) != 4:
            problems.append(f"an outline saved on layer {e.dxf.layer} with {len(e)} vertices")
    return problems


def main():
    host, module, build = sys.argv[1:4]
    wanted = orders.golden_rows()
    parts = {name: make() for name, make in VARIANTS.items()}
    failures = []
    for name, text in parts.items():
        kinds = entities_of(text)
        if kinds.count("POLYLINE") != 2 or "LWPOLYLINE" in kinds:
            failures.append(f"{name}: the part's outlines are not two POLYLINEs: {kinds}")
    with ThreadPoolExecutor(max_workers=4) as pool:
        runs = {name: pool.submit(measure, host, module, build, text) for name, text in parts.items()}
        again = pool.submit(resaved, host, module, build, parts["ezdxf R12 without handles"])
        for name, run in runs.items():
            rows, said = run.result()
            if rows != wanted:
                failures.append(f"{name}: the session wrote\n" + "\n".join(rows or []) + "\ninstead of\n" +
                                "\n".join(wanted) + f"\n---- transcript ----\n{said[-3000:]}")
        saved, said = again.result()
    cases = len(parts) + 1
    if saved is None:
        failures.append(f"the R12 part opened and saved: no drawing saved\n{said[-3000:]}")
    else:
        failures += [f"the R12 part saved: {p}" for p in check_saved(saved)]
        rows, said = measure(host, module, build, saved)
        if rows != wanted:
            failures.append("the R12 part saved and measured again: the session wrote\n" + "\n".join(rows or []) +
                            f"\n---- transcript ----\n{said[-3000:]}")
    for f in failures:
        print(f)
    print(f"{cases} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    os.environ.setdefault("LC_ALL", "C.UTF-8")
    sys.exit(main())
