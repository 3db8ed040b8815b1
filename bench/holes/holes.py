#!/usr/bin/python3
"""holes.py BUILD [SIZES...]: qev_StatisticsHole over every circle of a drawing
as a shop draws one (a frame at scale 200 around a large part holding a grid
of SIZE circles: plain holes of five diameters and a few counterbores),
against a session that only reads the same drawing. Both sessions zoom to the
drawing's extents first, as a user does to see the frame. Medians of RUNS
sessions each (env BENCH_RUNS, 5); processor time is the figure (steadier on
a busy machine), wall time is shown beside it.

Targets: the hole session at the largest size <= 2x the reading one; from the
smallest size to the largest (10x the circles) the hole session grows <= x11."""
import os
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import qevbench  # noqa: E402

SCALE = 200


def make_drawing(path, n):
    doc = qevbench.frame_drawing()
    msp = doc.modelspace()
    msp.add_blockref("VOVI-A4L", (148.5 * SCALE, 105 * SCALE),
                     dxfattribs={"xscale": SCALE, "yscale": SCALE}).add_auto_attribs({"DRAW'NO.": "QEV-H1"})
    # The window 30..270 x 30..150 of the frame, filled row by row.
    width, height = 240 * SCALE, 120 * SCALE
    columns = 1
    while columns * int(columns * height / width) < n:
        columns += 1
    pitch = width / columns
    for i in range(n):
        x = 30 * SCALE + (i % columns + 0.5) * pitch
        y = 30 * SCALE + (i // columns + 0.5) * pitch
        r = pitch * (0.1 + 0.05 * (i % 5))
        msp.add_circle((x, y), r)
        if i % 97 == 0:
            msp.add_circle((x, y), r * 0.6)  # a counterbore: left out of the table
    doc.saveas(path)


def session(build, tmp, drawing, holes):
    lines = ["command ZOOM", "text E"]
    if holes:
        lines += ["command qev_StatisticsHole", f"pick {10 * SCALE},{150 * SCALE}",
                  f"select-window {30 * SCALE},{30 * SCALE},{270 * SCALE},{150 * SCALE}"]
    script = Path(tmp) / f"{'holes' if holes else 'read'}.script"
    script.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return qevbench.qevrun.host_command(Path(build) / "bin" / "qevhost", Path(build) / "plugin" / "UdqevCad.arx",
                               tmp, "--drawing", drawing, script)


def main():
    build = Path(sys.argv[1]).resolve()
    sizes = [int(s) for s in sys.argv[2:]] or [4_000, 40_000]
    runs = int(os.environ.get("BENCH_RUNS", "5"))
    results = {}
    with tempfile.TemporaryDirectory(prefix="qev-holes-bench-") as tmp:
        print(f"hole statistics against reading the drawing alone (median of {runs} sessions; cpu s, wall s)")
        for n in sizes:
            drawing = Path(tmp) / f"holes{n}.dxf"
            make_drawing(drawing, n)
            read = qevbench.session_medians(session(build, tmp, drawing, False), runs)
            holes = qevbench.session_medians(session(build, tmp, drawing, True), runs, "孔径统计功能完成")
            results[n] = (read, holes)
            ratio = holes[0] / read[0]
            print(f"  {n:7d} circles  read {read[0]:7.3f} ({read[1]:6.3f})  hole statistics {holes[0]:7.3f}"
                  f" ({holes[1]:6.3f})  ratio {ratio:5.2f}")
        targets = qevbench.Targets()
        last = sizes[-1]
        ratio = results[last][1][0] / results[last][0][0]
        targets.check(ratio <= 2, f"at {last} circles: hole session / reading session {ratio:.2f}, target <= 2")
        if len(sizes) > 1:
            first = sizes[0]
            growth = results[last][1][0] / results[first][1][0]
            allowed = 1.1 * last / first
            targets.check(growth <= allowed,
                          f"growth {first} -> {last} circles: x{growth:.2f}, target <= x{allowed:.1f}")
    return targets.status()


if __name__ == "__main__":
    sys.exit(main())
