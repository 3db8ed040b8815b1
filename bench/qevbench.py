"""What the Python benchmarks share: drawings with the shipped frame block,
the processor and wall time of qevhost sessions, and how targets are told.

    sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
    import qevbench
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import ezdxf
from ezdxf.addons import Importer

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
import qevrun  # noqa: E402,F401  (the benchmarks take it from here)


def frame_drawing(block="VOVI-A4L"):
    """A new drawing holding the shipped frame BLOCK's definition."""
    doc = ezdxf.new("R2007")
    # A new document names ISO-25 as current without defining it; name the one it has.
    doc.header["$DIMSTYLE"] = "Standard"
    importer = Importer(ezdxf.readfile(str(ROOT / "support" / f"{block}.dwg")), doc)
    importer.import_block(block)
    importer.finalize()
    return doc


def run_session(command, expect=None):
    """Runs one qevhost session: its processor seconds (user and system),
    wall seconds and standard output; exits naming the failure when it fails
    or does not say EXPECT."""
    return run_session_measured(command, expect)[:3]


def run_session_measured(command, expect=None):
    """run_session's figures and the session's peak resident memory (KiB)."""
    # The session's own resource use, reaped here: its processor time to the
    # microsecond (os.times counts 10 ms ticks, too coarse for a session of
    # 0.05 s) and its peak memory.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.monotonic()
        process = subprocess.Popen(command, stdout=out, stderr=err)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        wall = time.monotonic() - start
        out.seek(0)
        err.seek(0)
        said, errors = out.read().decode("utf-8", errors="replace"), err.read().decode(errors="replace")
    if process.returncode != 0 or (expect and expect not in said):
        sys.exit(f"{Path(sys.argv[0]).name}: the session failed ({process.returncode}):\n{said[-2000:]}"
                 f"{errors[-2000:]}")
    return usage.ru_utime + usage.ru_stime, wall, said, usage.ru_maxrss


def session_medians(command, runs, expect=None):
    """Median processor and wall seconds of RUNS sessions of COMMAND."""
    results = [run_session(command, expect) for _ in range(runs)]
    return statistics.median(r[0] for r in results), statistics.median(r[1] for r in results)


# The exit status of a benchmark that ran through and missed a target, as
# bench/timing.h's kTargetNotMet: scripts/bench.sh tells it from a failure.
TARGET_NOT_MET = 3


class Targets:
    """Each target checked prints one line, "target met: ..." or "target not
    met: ...", the figure against its limit; status() is the exit status."""

    def __init__(self):
        self.missed = False

    def check(self, met, what):
        print(f"target {'met' if met else 'not met'}: {what}", flush=True)
        self.missed = self.missed or not met

    def status(self):
        return TARGET_NOT_MET if self.missed else 0
