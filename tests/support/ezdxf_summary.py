"""Reads a drawing file with ezdxf, an independent DXF reader, and prints
what a test compares, one fact per line:

    audit ERRORS FIXES
    header NAME VALUE
    layer NAME COLOR
    style NAME FONT WIDTH
    dimstyle NAME DIMSCALE
    entity TYPE LAYER [STYLE]
    extents INDEX XMIN YMIN XMAX YMAX   (curves and hatches, by place in model space)

Usage: ezdxf_summary.py FILE
"""
import sys

import ezdxf
import ezdxf.bbox

# Kinds whose extents ezdxf computes from their exact geometry.
MEASURED = {"LINE", "CIRCLE", "ARC", "LWPOLYLINE", "ELLIPSE", "SPLINE", "POLYLINE", "HATCH"}


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print(f"audit {len(auditor.errors)} {len(auditor.fixes)}")
    for error in auditor.errors:
        print(f"audit-error {error.message}")
    for name in ("$CLAYER", "$TEXTSTYLE", "$DIMSTYLE", "$DIMSCALE"):
        print(f"header {name} {doc.header.get(name, '')}")
    for layer in doc.layers:
        print(f"layer {layer.dxf.name} {layer.dxf.color}")
    for style in doc.styles:
        print(f"style {style.dxf.name} {style.dxf.font} {style.dxf.width:g}")
    for dimstyle in doc.dimstyles:
        print(f"dimstyle {dimstyle.dxf.name} {dimstyle.dxf.get('dimscale', 1.0):g}")
    for index, entity in enumerate(doc.modelspace()):
        line = f"entity {entity.dxftype()} {entity.dxf.layer}"
        if entity.dxf.hasattr("style"):
            line += f" {entity.dxf.style}"
        print(line)
        if entity.dxftype() in MEASURED:
            box = ezdxf.bbox.extents([entity])
            print(f"extents {index} {box.extmin.x:.6f} {box.extmin.y:.6f} {box.extmax.x:.6f} {box.extmax.y:.6f}")


if __name__ == "__main__":
    main(sys.argv[1])
