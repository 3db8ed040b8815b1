"""Normalised summaries of what a session leaves behind, read by other
programs' readers: drawings (ezdxf), workbooks (openpyxl), the rows a session
added to or removed from a SQLite database, and the ini files it changed.
A summary is lines of text, the same on every run of the same session, so it
can be kept as a golden file beside the transcript.

    sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
    import outputs
"""
import collections
import re
import sqlite3
from pathlib import Path


def number(value):
    """A coordinate or size rounded so that the last bits of a computation do
    not show; "-0" is written "0"."""
    text = f"{value:.4f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def point(p):
    return f"({number(p[0])},{number(p[1])})"


def _entity_line(e):
    kind = e.dxftype()
    layer = e.dxf.get("layer", "0")
    if kind == "INSERT":
        attribs = "; ".join(f"{a.dxf.tag}={a.dxf.text}" for a in e.attribs)
        scale = number(e.dxf.get("xscale", 1))
        return f"INSERT {e.dxf.name} at {point(e.dxf.insert)} scale {scale} layer {layer}" + (
            f": {attribs}" if attribs else "")
    if kind in ("TEXT", "ATTDEF"):
        return f"{kind} {layer} {point(e.dxf.insert)} {e.dxf.text!r}"
    if kind == "MTEXT":
        return f"MTEXT {layer} {point(e.dxf.insert)} {e.text!r}"
    return None


def drawing_summary(path):
    """The drawing's layers, its blocks (entity kinds counted), and its model
    space: block references with their attributes and texts one by one, in
    the drawing's order, every other kind counted per layer."""
    import ezdxf
    doc = ezdxf.readfile(str(path))
    lines = ["layers: " + ", ".join(sorted(layer.dxf.name for layer in doc.layers))]
    for block in doc.blocks:
        if block.name.lower() in ("*model_space", "*paper_space") or block.name.startswith("*"):
            continue
        kinds = collections.Counter(e.dxftype() for e in block)
        lines.append(f"block {block.name}: " + ", ".join(f"{k} {n}" for k, n in sorted(kinds.items())))
    counted = collections.Counter()
    listed = []
    for e in doc.modelspace():
        line = _entity_line(e)
        if line is None:
            counted[(e.dxftype(), e.dxf.get("layer", "0"))] += 1
        else:
            listed.append(line)
    lines += [f"{kind} on {layer}: {n}" for (kind, layer), n in sorted(counted.items())]
    return lines + listed


def drawing_content(path):
    """Every entity of every block and layout with all its attributes but the
    handles that tie it into one file: equal for two files that draw the same."""
    import ezdxf
    doc = ezdxf.readfile(str(path))
    out = []
    for block in doc.blocks:
        out.append(f"block {block.name}")
        for e in block:
            attribs = e.dxf.all_existing_dxf_attribs()
            for key in ("handle", "owner"):
                attribs.pop(key, None)
            out.append(f"  {e.dxftype()} " + ", ".join(
                f"{k}={number(v) if isinstance(v, float) else v}" for k, v in sorted(attribs.items())))
    return out


def workbook_summary(path):
    """Every cell that holds a value, sheet by sheet."""
    import openpyxl
    book = openpyxl.load_workbook(str(path))
    lines = []
    for sheet in book.worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None and cell.value != "":
                    lines.append(f"{sheet.title}!{cell.coordinate}: {cell.value!r}")
    return lines


def _table_rows(path):
    """Every row of every table of a SQLite file, as texts, per table."""
    out = {}
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        tables = [r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")]
        for table in tables:
            quoted = '"' + table.replace('"', '""') + '"'
            out[table] = collections.Counter(
                " | ".join("<null>" if v is None else str(v) for v in row)
                for row in con.execute(f"SELECT * FROM {quoted}"))
    finally:
        con.close()
    return out


# The database server stamps rows with its own clock, which no session pins.
SERVER_TIME = re.compile(r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}(\.\d+)?")


def database_changes(before, after):
    """The rows a session added (+) and removed (-), table by table; the
    server's time stamps read {time}."""
    old, new = _table_rows(before), _table_rows(after)
    lines = []
    for table in sorted(set(old) | set(new)):
        a, b = old.get(table, collections.Counter()), new.get(table, collections.Counter())
        lines += [f"- {table}: {row}" for row in sorted((a - b).elements())]
        lines += [f"+ {table}: {row}" for row in sorted((b - a).elements())]
    return [SERVER_TIME.sub("{time}", line) for line in lines]


def _ini_lines(path):
    data = Path(path).read_bytes()
    for encoding in ("utf-8-sig", "gb18030"):
        try:
            return [line.rstrip() for line in data.decode(encoding).splitlines()]
        except UnicodeDecodeError:
            continue
    return []


def ini_changes(before, after):
    """The lines of an ini file a session changed, each with its section."""
    def keyed(lines):
        section, out = "", collections.Counter()
        for line in lines:
            if line.strip().startswith("["):
                section = line.strip()
            elif line.strip():
                out[f"{section} {line.strip()}"] += 1
        return out
    old = keyed(_ini_lines(before)) if Path(before).exists() else collections.Counter()
    new = keyed(_ini_lines(after))
    return [f"- {line}" for line in sorted((old - new).elements())] + \
           [f"+ {line}" for line in sorted((new - old).elements())]
