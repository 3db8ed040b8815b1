#!/usr/bin/python3
"""compare.py BUILD [SIZES...]: DXF load+save of generated drawings, ours
against ezdxf in the same run; medians of RUNS runs (env BENCH_RUNS, 3) of
ezdxf and of at least 9 of ours, which are cheap: on a virtual machine a run
now and then pays for the host backing the memory it touches first.
The runs go in rounds, every size once a round, so a machine that grows
busier or quieter during the bench weighs on each size alike and the growth
from size to size stays a property of the program. Wall time and processor
time are both shown: on a busy machine the processor time is the steadier
figure. The targets: at every size, time at most 0.05 of ezdxf's and peak
memory at most 0.3 of ezdxf's; from size to size, time growing at most 1.1
times the growth in entities (linear)."""
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import qevbench  # noqa: E402

TIME_RATIO, MEMORY_RATIO, GROWTH_SLACK = 0.05, 0.3, 1.1

build = Path(sys.argv[1])
sizes = [int(s) for s in sys.argv[2:]] or [10_000, 100_000, 300_000]
runs = int(os.environ.get("BENCH_RUNS", "3"))
ours = build / "bin" / "bench_dxf"
if not ours.exists():
    ours = next(build.rglob("bench_dxf"))
reference = Path(__file__).with_name("ezdxf_load_save.py")


def run(command):
    """(seconds, peak KiB, cpu seconds) of one run."""
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), int(out[1]), float(out[2])


def summary(samples):
    """Median time and cpu, and the highest peak (memory is not noisy the way time is)."""
    return (statistics.median(s[0] for s in samples), max(s[1] for s in samples),
            statistics.median(s[2] for s in samples))


checks = []


def check(what, value, target, shown):
    checks.append((value <= target, f"{what}: {shown}"))


with tempfile.TemporaryDirectory(prefix="qevbench-") as tmp:
    drawings = {}
    for n in sizes:
        drawings[n] = Path(tmp) / f"d{n}.dxf"
        subprocess.run([ours, "make", str(n), drawings[n]], check=True)
    mine = {n: [] for n in sizes}
    theirs = {n: [] for n in sizes}
    for round_ in range(max(runs, 9)):
        for n in sizes:
            mine[n].append(run([ours, "load-save", drawings[n], Path(tmp) / "ours.dxf"]))
            if round_ < runs:
                theirs[n].append(run(["/usr/bin/python3", reference, drawings[n], Path(tmp) / "ezdxf.dxf"]))

results = {}
for n in sizes:
    t, m, c = summary(mine[n])
    rt, rm, rc = summary(theirs[n])
    results[n] = (t, m, rt, rm, c, rc)
    print(f"DXF load+save {n:>7} entities: ours {t:8.3f} s ({c:.3f} s cpu) {m / 1024:7.1f} MiB | ezdxf "
          f"{rt:8.3f} s ({rc:.3f} s cpu) {rm / 1024:7.1f} MiB | time ratio {t / rt:.3f}, cpu {c / rc:.3f} "
          f"(target <= {TIME_RATIO}), memory ratio {m / rm:.3f} (target <= {MEMORY_RATIO})")
    check(f"time ratio at {n}", t / rt, TIME_RATIO, f"{t / rt:.3f}, target <= {TIME_RATIO}")
    check(f"memory ratio at {n}", m / rm, MEMORY_RATIO, f"{m / rm:.3f}, target <= {MEMORY_RATIO}")
for small, large in zip(sizes, sizes[1:]):
    factor = large / small
    limit = GROWTH_SLACK * factor
    growth = results[large][0] / results[small][0]
    print(f"growth {small} -> {large} entities (x{factor:g}): ours time x{growth:.2f}, "
          f"cpu x{results[large][4] / results[small][4]:.2f}, memory x{results[large][1] / results[small][1]:.2f}; "
          f"ezdxf time x{results[large][2] / results[small][2]:.2f} (target for ours <= x{limit:.3g})")
    check(f"time growth {small} -> {large}", growth, limit, f"x{growth:.2f}, target <= x{limit:.3g}")
targets = qevbench.Targets()
for met, text in checks:
    targets.check(met, text)
sys.exit(targets.status())
