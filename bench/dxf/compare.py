#!/usr/bin/python3
"""compare.py BUILD [SIZES...]: DXF load+save of generated drawings, ours
against ezdxf in the same run; medians of RUNS runs (env BENCH_RUNS, 3) of
ezdxf and of at least 9 of ours, which are cheap: on a virtual machine a run
now and then pays for the host backing the memory it touches first.
Wall time and processor time are both shown: on a busy machine the
processor time is the steadier figure."""
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

build = Path(sys.argv[1])
sizes = [int(s) for s in sys.argv[2:]] or [10_000, 100_000, 300_000]
runs = int(os.environ.get("BENCH_RUNS", "3"))
ours = build / "bin" / "bench_dxf"
if not ours.exists():
    ours = next(build.rglob("bench_dxf"))
reference = Path(__file__).with_name("ezdxf_load_save.py")


def measure(command, runs):
    times, peaks, cpus = [], [], []
    for _ in range(runs):
        out = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
        times.append(float(out[0]))
        peaks.append(int(out[1]))
        cpus.append(float(out[2]))
    return statistics.median(times), max(peaks), statistics.median(cpus)


results = {}
with tempfile.TemporaryDirectory(prefix="qevbench-") as tmp:
    for n in sizes:
        drawing = Path(tmp) / f"d{n}.dxf"
        subprocess.run([ours, "make", str(n), drawing], check=True)
        t, m, c = measure([ours, "load-save", drawing, Path(tmp) / "ours.dxf"], max(runs, 9))
        rt, rm, rc = measure(["/usr/bin/python3", reference, drawing, Path(tmp) / "ezdxf.dxf"], runs)
        results[n] = (t, m, rt, rm, c, rc)
        print(f"DXF load+save {n:>7} entities: ours {t:8.3f} s ({c:.3f} s cpu) {m / 1024:7.1f} MiB | ezdxf "
              f"{rt:8.3f} s ({rc:.3f} s cpu) {rm / 1024:7.1f} MiB | time ratio {t / rt:.3f}, cpu {c / rc:.3f} "
              f"(target <= 0.05), memory ratio {m / rm:.3f} (target <= 0.6)")
for small, large in zip(sizes, sizes[1:]):
    factor = large / small
    print(f"growth {small} -> {large} entities (x{factor:g}): ours time x{results[large][0] / results[small][0]:.2f}, "
          f"cpu x{results[large][4] / results[small][4]:.2f}, memory x{results[large][1] / results[small][1]:.2f}; "
          f"ezdxf time x{results[large][2] / results[small][2]:.2f} (target for ours <= x{1.1 * factor:.3g})")
