#!/usr/bin/python3
"""compare.py BUILD [SIZE [LARGE]]: DXF load+save, ours against ezdxf in the
same run, on a shop sheet the bench generates (`bench_dxf make-mixed`: lines,
polylines, arcs, circles, texts, notes with inline codes, references of a
block with attributes, solid and pattern hatches, linear and radial
dimensions with their blocks, in a sheet's proportions) of SIZE entities
(100,000), and ours alone at LARGE (1,000,000) for the growth. Medians of
RUNS runs (env BENCH_RUNS, 3) of ezdxf and of at least 5 of ours, which are
cheap; the runs go in rounds, so a machine that grows busier or quieter
weighs on each drawing alike. Processor time (user and system) is the
figure: on a machine shared with other work it is far steadier than wall
time, which is shown beside it; memory is the peak resident size.

Each kind of the sheet alone is read and saved at SIZE/5 and SIZE entities:
the bytes the drawing keeps per entity (the difference of what the allocator
holds once each is read, to the byte, where peaks of the resident size move
by whole and huge pages), against the difference of the files per entity
(the DXF text of one entity, a dimension's block included).

The plain drawing of `bench_dxf make` (lines, circles, arcs, polylines,
texts, references) is shown beside at SIZE, without targets.

The targets: on the sheet at SIZE, processor time at most 0.05 of ezdxf's
and peak memory at most 0.3 of ezdxf's; every kind at most 3 times its text
per entity; from SIZE to LARGE, time and memory growing at most 1.1 times the
growth in entities."""
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import qevbench  # noqa: E402

TIME_RATIO, MEMORY_RATIO, KIND_RATIO, GROWTH_SLACK = 0.05, 0.3, 3.0, 1.1

build = Path(sys.argv[1])
size = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
large = int(sys.argv[3]) if len(sys.argv) > 3 else 10 * size
runs = int(os.environ.get("BENCH_RUNS", "3"))
ours = build / "bin" / "bench_dxf"
if not ours.exists():
    ours = next(build.rglob("bench_dxf"))
reference = Path(__file__).with_name("ezdxf_load_save.py")


def run(command):
    """(wall seconds, peak KiB, cpu seconds[, bytes kept once read]) of one run."""
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    return (float(out[0]), int(out[1]), float(out[2])) + tuple(int(v) for v in out[3:4])


def summary(samples):
    """Median wall time and cpu, and the highest peak (memory is not noisy the way time is)."""
    return (statistics.median(s[0] for s in samples), max(s[1] for s in samples),
            statistics.median(s[2] for s in samples))


def load_save(drawing, folder):
    return run([ours, "load-save", drawing, Path(folder) / "ours.dxf"])


def ezdxf_load_save(drawing, folder):
    return run(["/usr/bin/python3", reference, drawing, Path(folder) / "ezdxf.dxf"])


targets = qevbench.Targets()
with tempfile.TemporaryDirectory(prefix="qevbench-") as tmp:
    sheet, big, plain = Path(tmp) / "sheet.dxf", Path(tmp) / "sheet-large.dxf", Path(tmp) / "plain.dxf"
    subprocess.run([ours, "make-mixed", str(size), sheet], check=True)
    subprocess.run([ours, "make-mixed", str(large), big], check=True)
    subprocess.run([ours, "make", str(size), plain], check=True)
    mine = {"sheet": [], "large": [], "plain": []}
    theirs = {"sheet": [], "plain": []}
    for round_ in range(max(runs, 5)):
        mine["sheet"].append(load_save(sheet, tmp))
        mine["plain"].append(load_save(plain, tmp))
        if round_ < runs:
            mine["large"].append(load_save(big, tmp))
            theirs["sheet"].append(ezdxf_load_save(sheet, tmp))
            theirs["plain"].append(ezdxf_load_save(plain, tmp))
    big.unlink()

    results = {}
    for name, drawing in (("sheet", sheet), ("plain", plain)):
        t, m, c = summary(mine[name])
        rt, rm, rc = summary(theirs[name])
        results[name] = (t, m, c)
        print(f"{name:5s} {size:>7} entities ({drawing.stat().st_size / 1e6:.1f} MB): ours {c:7.3f} s cpu "
              f"({t:.3f} s) {m / 1024:7.1f} MiB | ezdxf {rc:7.3f} s cpu ({rt:.3f} s) {rm / 1024:7.1f} MiB | "
              f"cpu ratio {c / rc:.3f}, memory ratio {m / rm:.3f}")
        if name == "sheet":
            targets.check(c / rc <= TIME_RATIO, f"sheet processor time ratio at {size}: {c / rc:.3f}, "
                                                 f"target <= {TIME_RATIO}")
            targets.check(m / rm <= MEMORY_RATIO, f"sheet memory ratio at {size}: {m / rm:.3f}, "
                                                   f"target <= {MEMORY_RATIO}")
    lt, lm, lc = summary(mine["large"])
    st, sm, sc = results["sheet"]
    factor = large / size
    limit = GROWTH_SLACK * factor
    print(f"sheet {large:>7} entities: ours {lc:7.3f} s cpu ({lt:.3f} s) {lm / 1024:7.1f} MiB; growth from {size} "
          f"(x{factor:g}): cpu x{lc / sc:.2f}, wall x{lt / st:.2f}, memory x{lm / sm:.2f}")
    targets.check(lc / sc <= limit, f"sheet time growth {size} -> {large}: x{lc / sc:.2f}, target <= x{limit:.3g}")
    targets.check(lm / sm <= limit, f"sheet memory growth {size} -> {large}: x{lm / sm:.2f}, target <= x{limit:.3g}")

    small = size // 5
    kinds = subprocess.run([ours, "kinds"], check=True, capture_output=True, text=True).stdout.splitlines()
    print(f"bytes a drawing keeps per entity, one kind at a time ({small} and {size} entities, difference of "
          f"the allocator's bytes once read):")
    for kind in kinds:
        kept, sizes = [], []
        for n in (small, size):
            drawing = Path(tmp) / "kind.dxf"
            subprocess.run([ours, "make-kind", kind, str(n), drawing], check=True)
            kept.append(load_save(drawing, tmp)[3])
            sizes.append(drawing.stat().st_size)
        memory = (kept[1] - kept[0]) / (size - small)
        text = (sizes[1] - sizes[0]) / (size - small)
        print(f"  {kind:18s} {memory:7.0f} bytes, text {text:6.0f} bytes: {memory / text:.2f} times")
        targets.check(memory / text <= KIND_RATIO, f"{kind} per entity: {memory / text:.2f} times its text, "
                                                    f"target <= {KIND_RATIO}")
sys.exit(targets.status())
