#!/usr/bin/python3
"""Writes the hostile drawings the DXF reader must refuse or read faithfully.

make_dxf_reproducers.py FOLDER: hatches whose counts disagree with the
groups present, blocks that insert themselves or each other, a chain of
10,000 blocks each inserting the next, and non-finite coordinates. The small
ones are kept in tests/fuzz/regressions/dxf_read; the chain is made here, as
it is large.
"""
import os
import sys


def dxf(entities, blocks=()):
    out = []
    if blocks:
        out += ["0", "SECTION", "2", "BLOCKS"] + list(blocks) + ["0", "ENDSEC"]
    out += ["0", "SECTION", "2", "ENTITIES"] + list(entities) + ["0", "ENDSEC", "0", "EOF"]
    return "\n".join(out) + "\n"


def hatch(count93, points, count97=0):
    g = ["0", "HATCH", "8", "0", "100", "AcDbHatch", "10", "0", "20", "0", "30", "0",
         "210", "0", "220", "0", "230", "1", "2", "SOLID", "70", "1", "71", "0", "91", "1",
         "92", "2", "72", "0", "73", "1", "93", str(count93)]
    for x, y in points:
        g += ["10", str(x), "20", str(y)]
    return g + ["97", str(count97), "75", "0", "76", "1", "98", "0"]


def insert(name):
    return ["0", "INSERT", "8", "0", "2", name, "10", "0", "20", "0", "30", "0"]


def block(name, inserts):
    g = ["0", "BLOCK", "8", "0", "2", name, "70", "0", "10", "0", "20", "0", "30", "0", "3", name]
    for i in inserts:
        g += insert(i)
    return g + ["0", "ENDBLK", "8", "0"]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    tri = [(0, 0), (10, 0), (0, 10)]
    chain = []
    for i in range(10000):
        chain += block(f"C{i}", [f"C{i + 1}"] if i < 9999 else [])
    files = {
        "hatch-source-count-huge.dxf": dxf(hatch(3, tri, 2**63 - 1)),
        "hatch-vertex-count-2-31.dxf": dxf(hatch(2**31, tri)),
        "hatch-vertex-count-3e6.dxf": dxf(hatch(3000000, tri)),
        "hatch-vertex-count-over-points.dxf": dxf(hatch(5, tri)),
        "block-inserts-itself.dxf": dxf(insert("A"), block("A", ["A"])),
        "blocks-a-b-a.dxf": dxf(insert("A"), block("A", ["B"]) + block("B", ["A"])),
        "block-chain-10000.dxf": dxf(insert("C0"), chain),
        "line-nan-coordinates.dxf": dxf(["0", "LINE", "8", "0", "10", "nan", "20", "inf", "30", "0",
                                         "11", "1", "21", "-inf", "31", "0"]),
    }
    for name, text in files.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
