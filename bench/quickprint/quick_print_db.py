#!/usr/bin/python3
"""What quick print's database write costs, on a copy of the sample database
(its login hashed as the tool hashes it):

- CPU per frame: qevhost writes N frames with the button 写入选择的图框数据
  (the frame record, the four tables' approval checks, the part-library
  update), against the same session with no frame ticked; the difference in
  the process's CPU time over N is the write's CPU per frame (target <= 0.05 s).
- A locked file: another process holds the database under BEGIN EXCLUSIVE for
  the whole session while three frames are written; the session's wall time
  (target <= 20 s, the connection time-out being 15 s) and what it told: a
  message box for each frame the database refused, then the count written (0).
  The session answers each of those boxes, as a user does; one it would leave
  unanswered ends the run, and the benchmark fails.

    quick_print_db.py BUILD [FRAMES]
"""
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import qevbench  # noqa: E402
from qevbench import qevrun  # noqa: E402

RUNS = 3


def make_drawing(path, frames):
    """FRAMES landscape A4 frames side by side, each with a drawing number."""
    doc = qevbench.frame_drawing()
    msp = doc.modelspace()
    for i in range(frames):
        x = 148.5 + 320 * i
        msp.add_lwpolyline([(x - 50, 85), (x + 50, 85), (x + 50, 145), (x - 50, 145)], close=True)
        msp.add_blockref("VOVI-A4L", (x, 105)).add_auto_attribs({
            "DRAW'NO.": f"QEV-B{i + 1:03d}", "PART'NAME": "支架", "MAT'L": "SPCC", "THICK": "2", "QTY": "1"})
    doc.saveas(path)


def script(drawing, ticked, refused=0):
    """Writes the frames of DRAWING (none when not TICKED) and answers every
    box: one for each of REFUSED frames the database turns away, then the
    one that counts the frames written (or says none was ticked)."""
    lines = [f"open {drawing}", "command qev_QuickPrint",
             'choose 快速打印... 145 "PDF Printer"', "choose 快速打印... 146 A3", "choose 快速打印... 147 A4"]
    if not ticked:
        lines.append("click 快速打印... 150")  # 全不选: unticks every row
    lines += ["click 快速打印... 写入选择的图框数据", *["msgbox ok"] * (refused + 1), "click 快速打印... 关闭"]
    return "\n".join(lines) + "\n"


def cpu_of(command):
    """CPU seconds (user and system) of one qevhost run, and its transcript."""
    cpu, _, said = qevbench.run_session(command)
    return cpu, said


def prepared(build, tmp, name, text):
    """The command line of a session of TEXT on a fresh copy of the sample
    database, and that copy's server folder."""
    work = Path(tmp) / name
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    server = qevrun.copy_sample_server(build, work)
    (work / "session.script").write_text(text, encoding="utf-8")
    command = qevrun.host_command(Path(build) / "bin" / "qevhost", Path(build) / "plugin" / "UdqevCad.arx", work,
                                  "--server", f"ShopServer={server}", "--spool", work / "spool",
                                  work / "session.script")
    return command, server


def main():
    build = Path(sys.argv[1]).resolve()
    frames = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with tempfile.TemporaryDirectory(prefix="qev-qp-bench-") as tmp:
        drawing = Path(tmp) / "frames.dxf"
        make_drawing(drawing, frames)

        medians = {}
        for ticked in (True, False):
            times = []
            for r in range(RUNS):
                command, _ = prepared(build, tmp, f"cpu-{ticked}-{r}", script(drawing, ticked))
                cpu, transcript = cpu_of(command)
                if ticked and f"{frames} 个图框写入数据库" not in transcript:
                    sys.exit("quick_print_db: the frames were not written:\n" + transcript[-2000:])
                times.append(cpu)
            medians[ticked] = sorted(times)[len(times) // 2]
        per_frame = (medians[True] - medians[False]) / frames
        targets = qevbench.Targets()
        print(f"quick print, {frames} frames written to the sample database (median CPU of {RUNS} sessions)")
        print(f"  session writing them  {medians[True]:7.3f} s   same session, none ticked  {medians[False]:7.3f} s")
        targets.check(per_frame <= 0.05, f"database write per frame {per_frame:.3f} s CPU, target <= 0.05")

        # Three frames with the database locked by another process all along.
        three = Path(tmp) / "three.dxf"
        make_drawing(three, 3)
        command, server = prepared(build, tmp, "locked", script(three, True, refused=3))
        holder = sqlite3.connect(server / "QevShop.db", isolation_level=None)
        holder.execute("BEGIN EXCLUSIVE")
        start = time.monotonic()
        process = subprocess.run(command, capture_output=True)
        wall = time.monotonic() - start
        holder.execute("ROLLBACK")
        holder.close()
        said = process.stdout.decode("utf-8", errors="replace")
        busy = said.count("数据库正被其他用户锁定")
        busy_boxes = said.count("[message box: qevhost] 数据库正被其他用户锁定")
        wrong = [t for t in ("已经审核", "已审核,数据无法写入", "Login failed") if t in said]
        none_written = "\n0 个图框写入数据库" in said
        print("three frames, the database file locked by another process for the whole session")
        print(f"  session {wall:6.1f} s; 'busy' told {busy} times ({busy_boxes} boxes); approved or a failed"
              f" login told: {', '.join(wrong) or 'never'};"
              f" {'0 个图框' if none_written else 'a frame counted as written'}")
        # What the session told is the program's behaviour, not a figure: told wrong, the benchmark fails.
        if process.returncode != 0 or busy_boxes != 3 or wrong or not none_written:
            sys.exit(f"quick_print_db: the locked session ended with {process.returncode} and told wrong:\n"
                     f"{said[-2000:]}{process.stderr.decode(errors='replace')[-2000:]}")
        targets.check(wall <= 20, f"three frames on a locked database: session {wall:.1f} s, target <= 20")
        return targets.status()


if __name__ == "__main__":
    sys.exit(main())
