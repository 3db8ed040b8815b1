#!/usr/bin/python3
"""ini_dialog.py BUILD [TITLES]: a session opening the process dialog
(qev_InsertProc on the main job's drawing, then closed) with the plug-in's
Config.ini as shipped (11 column titles in [DIAPROC]) and with TITLES titles
(default 100,000: a 700 KB line). Opening reads the titles, the widths and a
drop-down list per column (C<n>List), one ini look-up each. RUNS sessions each
(env BENCH_RUNS, 15), the two kinds taking turns so that a busy spell of the
machine falls on both; processor time to the microsecond is the figure
(steadier on a busy machine), wall time is shown beside it; the ratio is given
of the medians and of the least times, as a busy machine only ever adds to a
time.

The session's peak memory is shown too, the median of its runs' peaks: a
stray run can stand apart by tens of MiB (65 MiB against a usual 25 for the
shipped settings on a busy machine), and must not decide the ratio.

Targets: the session with TITLES titles <= 2x the one with 11 in processor
time, <= 1.5x in peak memory."""
import os
import re
import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import qevbench  # noqa: E402
from qevbench import ROOT, qevrun  # noqa: E402

SCRIPT = "command qev_InsertProc\npick 10,150\nclose #107\n"


def session(build, folder, titles):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    command = qevrun.host_command(Path(build) / "bin" / "qevhost", Path(build) / "plugin" / "UdqevCad.arx", folder,
                                  "--server", f"ShopServer={qevrun.copy_sample_server(build, folder)}",
                                  "--drawing", ROOT / "examples" / "bracket.dxf", folder / "open.script")
    (folder / "open.script").write_text(SCRIPT, encoding="utf-8")
    if titles:
        ini = folder / "plugin" / "Config.ini"
        text = ini.read_bytes().decode("utf-8")
        line = "ListTitle=" + ";".join(f"P{i}" for i in range(titles))
        start = text.index("[DIAPROC]")
        text = text[:start] + re.sub(r"ListTitle=[^\r\n]*", lambda _: line, text[start:], count=1)
        ini.write_bytes(text.encode("utf-8"))
    return command


def main():
    build = Path(sys.argv[1]).resolve()
    titles = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
    runs = int(os.environ.get("BENCH_RUNS", "15"))
    shipped, many = [], []
    with tempfile.TemporaryDirectory(prefix="qev-ini-bench-") as tmp:
        commands = session(build, Path(tmp) / "shipped", 0), session(build, Path(tmp) / "many", titles)
        for _ in range(runs):
            shipped.append(qevbench.run_session_measured(commands[0]))
            many.append(qevbench.run_session_measured(commands[1]))
    print(f"process dialog opening, {runs} sessions each (cpu s, wall s)")
    ratios = {}
    for name, pick in (("medians", statistics.median), ("least", min)):
        a, b = [(pick(r[0] for r in runs_), pick(r[1] for r in runs_)) for runs_ in (shipped, many)]
        ratios[name] = b[0] / a[0]
        print(f"  {name:7s}: 11 titles {a[0]:6.3f} ({a[1]:6.3f})   {titles} titles {b[0]:6.3f} ({b[1]:6.3f})"
              f"   ratio {ratios[name]:.2f}")
    peaks = statistics.median(r[3] for r in shipped), statistics.median(r[3] for r in many)
    print(f"  peak memory: 11 titles {peaks[0] / 1024:.1f} MiB   {titles} titles {peaks[1] / 1024:.1f} MiB"
          f"   ratio {peaks[1] / peaks[0]:.2f}")
    targets = qevbench.Targets()
    targets.check(ratios["medians"] <= 2,
                  f"{titles} titles / 11 titles {ratios['medians']:.2f} (medians), target <= 2")
    targets.check(peaks[1] / peaks[0] <= 1.5,
                  f"{titles} titles / 11 titles {peaks[1] / peaks[0]:.2f} in peak memory, target <= 1.5")
    return targets.status()


if __name__ == "__main__":
    sys.exit(main())
