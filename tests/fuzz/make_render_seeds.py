#!/usr/bin/python3
"""Writes the drawings made to break a print as the render harness's seeds.

make_render_seeds.py FOLDER: the drawings of the render-budget tests as
small DXF files (each under the 8 KiB fuzz.sh keeps of a seed), their
header's extents the window the tests print (the arrays of arrays and the forty blocks each
inserting the one before twice, whose failed pages take a sanitized build past the fuzzer's 10 s,
left out): circles of radius 1e18,
1e30 and 1e308 round a frame, a pattern of lines 1e308 apart, texts far
taller than the window, a note of stacks nested deep, and a page dense with
dashed lines. tests/fuzz/seeds/render holds what it writes.
"""
import os
import sys


def dxf(entities, blocks=(), extents=((0, 0), (290, 290)), tables=()):
    (x0, y0), (x1, y1) = extents
    out = ["0", "SECTION", "2", "HEADER",
           "9", "$EXTMIN", "10", repr(x0), "20", repr(y0), "30", "0",
           "9", "$EXTMAX", "10", repr(x1), "20", repr(y1), "30", "0", "0", "ENDSEC"]
    if tables:
        out += ["0", "SECTION", "2", "TABLES"] + list(tables) + ["0", "ENDSEC"]
    if blocks:
        out += ["0", "SECTION", "2", "BLOCKS"] + list(blocks) + ["0", "ENDSEC"]
    out += ["0", "SECTION", "2", "ENTITIES"] + list(entities) + ["0", "ENDSEC", "0", "EOF"]
    return "\n".join(out) + "\n"


def insert(name, x=0, y=0, columns=1, rows=1, dx=0, dy=0, sx=1, sy=1):
    g = ["0", "INSERT", "8", "0", "2", name, "10", repr(x), "20", repr(y), "30", "0",
         "41", repr(sx), "42", repr(sy), "43", "1"]
    if columns > 1 or rows > 1:
        g += ["70", str(columns), "71", str(rows), "44", repr(dx), "45", repr(dy)]
    return g


def block(name, entities):
    return (["0", "BLOCK", "8", "0", "2", name, "70", "0", "10", "0", "20", "0", "30", "0", "3", name]
            + list(entities) + ["0", "ENDBLK", "8", "0"])


def circle(x, y, r):
    return ["0", "CIRCLE", "8", "0", "10", repr(x), "20", repr(y), "30", "0", "40", repr(r)]


def line(x0, y0, x1, y1, linetype=None):
    g = ["0", "LINE", "8", "0"] + (["6", linetype] if linetype else [])
    return g + ["10", repr(x0), "20", repr(y0), "30", "0", "11", repr(x1), "21", repr(y1), "31", "0"]


def square(x, y, side):
    g = ["0", "LWPOLYLINE", "8", "0", "90", "4", "70", "1"]
    for px, py in ((x, y), (x + side, y), (x + side, y + side), (x, y + side)):
        g += ["10", repr(px), "20", repr(py)]
    return g


def text(x, y, height, value):
    return ["0", "TEXT", "8", "0", "10", repr(x), "20", repr(y), "30", "0", "40", repr(height), "1", value]


def pattern_hatch(x, y, side, families):
    g = ["0", "HATCH", "8", "0", "10", "0", "20", "0", "30", "0", "210", "0", "220", "0", "230", "1",
         "2", "_USER", "70", "0", "71", "0", "91", "1", "92", "2", "72", "0", "73", "1", "93", "4"]
    for px, py in ((x, y), (x + side, y), (x + side, y + side), (x, y + side)):
        g += ["10", repr(px), "20", repr(py)]
    g += ["97", "0", "75", "1", "76", "0", "52", "0", "41", "1", "77", "0", "78", str(len(families))]
    for angle, (bx, by), (ox, oy), dashes in families:
        g += ["53", repr(angle), "43", repr(bx), "44", repr(by), "45", repr(ox), "46", repr(oy),
              "79", str(len(dashes))]
        for d in dashes:
            g += ["49", repr(d)]
    return g + ["98", "0"]


def linetype(name, dashes):
    g = ["0", "TABLE", "2", "LTYPE", "70", "1",
         "0", "LTYPE", "2", name, "70", "0", "3", "", "72", "65", "73", str(len(dashes)),
         "40", repr(sum(abs(d) for d in dashes))]
    for d in dashes:
        g += ["49", repr(d), "74", "0"]
    return g + ["0", "ENDTAB"]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    nest = "".join("{\\S" for _ in range(1500)) + "}" * 1500
    files = {
        "circle-1e18.dxf": dxf(square(0, 0, 290) + circle(145, 145, 1e18)),
        "circle-1e30.dxf": dxf(square(0, 0, 290) + circle(145, 145, 1e30)),
        "circle-1e308.dxf": dxf(square(0, 0, 290) + circle(145, 145, 1e308)),
        "pattern-offset-1e308.dxf": dxf(pattern_hatch(10, 10, 270, [
            (0, (0, 0), (1e308, 1), (2, -1)), (45, (0, 0), (1, 1e308), (2, -1)),
            (90, (0, 0), (1e308, 2), (1e-300, -1e-300))])),
        "huge-texts.dxf": dxf(text(-2000, -1000, 5000, "HUGE 5000") + text(-20000, -10000, 50000, "HUGE 50000")
                              + insert("LABEL", 100, 200, sx=3256, sy=-1843),
                              block("LABEL", text(0, 0, 0.2, "LABEL"))),
        "nested-stacks.dxf": dxf(["0", "MTEXT", "8", "0", "10", "10", "20", "280", "30", "0", "40", "5",
                                  "71", "1", "1", nest]),
        "dense-dashes.dxf": dxf(sum((line(0, 10 + i * 2.5, 290, 10 + i * 2.5, "FINE") for i in range(80)), []),
                                tables=linetype("FINE", [0.4, -0.4])),
    }
    for name, content in files.items():
        assert len(content) < 8192, name
        with open(os.path.join(folder, name), "w") as f:
            f.write(content)


if __name__ == "__main__":
    main()
