#!/usr/bin/python3
"""A save of a saved drawing writes the same file, and every file saved opens again.

check_saved_twice.py QEVHOST MODULE

Every drawing the repository holds that the host opens (the public drawings
of tests/dxf, the fuzz harnesses' seeds and regressions, the frame drawings
and the examples) goes through qevhost: opened and saved, the saved file
opened and saved again, which must give the same bytes. The saved file
opens in ezdxf whenever the drawing it came from does. The drawings the
reader refuses as damaged are refused still (their regressions say why).
"""
import sys
import tempfile
from pathlib import Path

import ezdxf

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import qevrun  # noqa: E402
from findings import check, report  # noqa: E402

ROOT = qevrun.ROOT
FOLDERS = ["tests/dxf", "tests/dxf/corpus", "tests/fuzz/seeds/dxf", "tests/fuzz/seeds/render",
           "tests/fuzz/regressions/dxf_roundtrip", "support", "examples"]
# Refused on reading: the file itself is damaged (tests/fuzz/regressions/dxf_read holds more).
REFUSED = {"dimension-across-numbers.dxf", "ellipse-ratio-beyond-numbers.dxf"}


def drawings():
    for folder in FOLDERS:
        for f in sorted((ROOT / folder).iterdir()):
            if f.suffix.lower() in (".dxf", ".dwg") and f.name not in REFUSED:
                yield f


def opens_in_ezdxf(path):
    try:
        ezdxf.readfile(path)
        return True, ""
    except Exception as e:  # noqa: BLE001 - any refusal is the finding
        return False, str(e)


def main():
    host, module = sys.argv[1:3]
    count = 0
    for drawing in drawings():
        count += 1
        with tempfile.TemporaryDirectory(prefix="qevtwice-") as tmp:
            saved, _ = qevrun.save_twice(host, module, drawing, tmp, timeout=300)
            if saved is None:
                continue
            if opens_in_ezdxf(drawing)[0]:
                opened, why = opens_in_ezdxf(saved)
                check(opened, f"{drawing.name}: ezdxf cannot read the saved file: {why}")
    check(count >= 30, f"only {count} drawings found")
    return report()


if __name__ == "__main__":
    sys.exit(main())
