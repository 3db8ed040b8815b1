#!/usr/bin/python3
"""Draws the settings program's two diagrams and writes them as JPEG bytes
into Blockset/res/Diagrams.cpp: picture 1, a table dialog whose list
headers are marked "列表宽度"; picture 2, a table drawn in a drawing, header
row at the bottom, marked "块栏位名称". Run after changing the drawings."""
import io
import sys
from pathlib import Path
from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def arrow(d, start, end):
    d.line([start, end], fill="red", width=3)
    x, y = end
    d.polygon([(x, y), (x - 8, y - 14), (x + 8, y - 14)], fill="red")


def dialog_picture():
    img = Image.new("RGB", (600, 580), "white")
    d = ImageDraw.Draw(img)
    f = ImageFont.truetype(FONT, 16)
    d.rectangle([40, 120, 560, 520], outline="black", width=2)
    d.rectangle([40, 120, 560, 148], fill=(230, 230, 230), outline="black")
    d.text((50, 124), "工艺流程表", font=f, fill="black")
    x = 60
    for title, width in [("序号", 60), ("工序", 120), ("内容", 200), ("工时", 100)]:
        d.rectangle([x, 200, x + width, 226], fill=(240, 240, 240), outline="black")
        d.text((x + 6, 203), title, font=f, fill="black")
        x += width
    for row in range(8):
        d.line([60, 226 + 26 * (row + 1), x, 226 + 26 * (row + 1)], fill=(200, 200, 200))
    arrow(d, (200, 80), (200, 196))
    d.text((215, 70), "列表宽度", font=ImageFont.truetype(FONT, 22), fill="red")
    return img


def table_picture():
    img = Image.new("RGB", (600, 580), "white")
    d = ImageDraw.Draw(img)
    f = ImageFont.truetype(FONT, 16)
    x0, widths = 80, [60, 120, 200, 80]
    for row in range(6):
        y = 150 + 40 * row
        x = x0
        for w in widths:
            d.rectangle([x, y, x + w, y + 40], outline="black")
            x += w
    x = x0
    for title, w in zip(["序号", "名称", "规格", "数量"], widths):
        d.text((x + 8, 150 + 40 * 5 + 10), title, font=f, fill="black")
        x += w
    arrow(d, (300, 480), (300, 396))
    d.text((315, 470), "块栏位名称", font=ImageFont.truetype(FONT, 22), fill="red")
    return img


def jpeg(img):
    out = io.BytesIO()
    img.save(out, "JPEG", quality=60)
    return out.getvalue()


def array(name, data):
    rows = [", ".join(f"0x{b:02x}" for b in data[i:i + 16]) for i in range(0, len(data), 16)]
    return f"const unsigned char {name}[] = {{\n    " + ",\n    ".join(rows) + f"\n}};\nconst size_t {name}Size = sizeof {name};\n"


def main():
    target = Path(sys.argv[1] if len(sys.argv) > 1 else "Blockset/res/Diagrams.cpp")
    text = ("// The two diagrams of the diagram window, as JPEG bytes. Written by\n"
            "// tools/make_diagrams.py; do not edit.\n#include \"res/Diagrams.h\"\n\n"
            + array("kDiagramListWidth", jpeg(dialog_picture())) + "\n"
            + array("kDiagramBlockCaption", jpeg(table_picture())))
    target.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
