#!/usr/bin/python3
"""nested_session.py BUILD: qevhost opens a drawing of blocks eight deep
(each inserting the one below ten times, 10^8 lines in all), zooms to its
extents, opens quick print and closes it; the same session on the drawing
one level deep (ten lines) is the reference. Wall and processor seconds,
medians of RUNS sessions each (env BENCH_RUNS, 3), and their ratio.

Target: the deep drawing's session within 5 s of wall time."""
import os
import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import qevbench  # noqa: E402
from qevbench import qevrun  # noqa: E402

sys.path.insert(0, str(qevbench.ROOT / "tests" / "dxf"))
import foreign_corpus  # noqa: E402

SESSION = ["command Z", "text E", "command qev_QuickPrint", "click 快速打印... 关闭"]


def session(build, tmp, levels):
    work = Path(tmp) / f"levels{levels}"
    work.mkdir(parents=True)
    drawing = work / "nested.dxf"
    foreign_corpus.nested_blocks(drawing, levels)
    script = work / "session.script"
    script.write_text("\n".join(SESSION) + "\n", encoding="utf-8")
    return qevrun.host_command(Path(build) / "bin" / "qevhost", Path(build) / "plugin" / "UdqevCad.arx", work,
                               "--drawing", drawing, script)


def main():
    build = Path(sys.argv[1]).resolve()
    runs = int(os.environ.get("BENCH_RUNS", "3"))
    with tempfile.TemporaryDirectory(prefix="qev-nested-bench-") as tmp:
        deep_cpu, deep_wall = qevbench.session_medians(session(build, tmp, 8), runs)
        flat_cpu, flat_wall = qevbench.session_medians(session(build, tmp, 1), runs)
    print(f"blocks 8 deep (10^8 lines): open, ZOOM E, quick print opened and closed (medians of {runs} runs)")
    print(f"  wall {deep_wall:6.2f} s, cpu {deep_cpu:6.2f} s; one level deep: wall {flat_wall:6.2f} s,"
          f" cpu {flat_cpu:6.2f} s; ratio {deep_wall / flat_wall:.2f}")
    targets = qevbench.Targets()
    targets.check(deep_wall <= 5, f"blocks 8 deep: session wall {deep_wall:.2f} s, target <= 5")
    return targets.status()


if __name__ == "__main__":
    sys.exit(main())
