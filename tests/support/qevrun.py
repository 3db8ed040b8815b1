"""How the test scripts run qevhost: each run gets a plug-in folder of its own,
made from the shipped files in support/ and the built module, and the clock
pinned, so no run changes what a later one starts from and transcripts are
the same on every run.

    sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
    import qevrun
"""
import shutil
import subprocess
from pathlib import Path

from findings import check

ROOT = Path(__file__).resolve().parent.parent.parent
PINNED_CLOCK = "2024-03-05T09:07:02"


def install_plugin(module, folder):
    """Copies the shipped support files and the built MODULE into FOLDER (made
    when missing); the module's path there."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for f in (ROOT / "support").iterdir():
        if f.is_file():
            shutil.copy(f, folder / f.name)
    installed = folder / Path(module).name
    shutil.copy(module, installed)
    return installed


def copy_sample_server(build, folder):
    """A copy of the sample database's server folder (build/data/ShopServer) in
    FOLDER, so that a session's writes stay there; its path."""
    copy = Path(folder) / "ShopServer"
    shutil.copytree(Path(build) / "data" / "ShopServer", copy)
    return copy


def host_command(host, module, tmp, *args):
    """The command line of qevhost with the plug-in installed afresh in
    TMP/plugin and the clock pinned; ARGS follow."""
    installed = install_plugin(module, Path(tmp) / "plugin")
    return [str(host), "--module", str(installed), "--clock", PINNED_CLOCK, *map(str, args)]


def run_on_drawing(host, module, drawing, lines, tmp, timeout=120):
    """qevhost started with DRAWING runs the session LINES (the plug-in
    installed afresh in TMP); its transcript. A run that fails or does not
    end within TIMEOUT seconds is noted as a problem."""
    script = Path(tmp) / "session.script"
    script.write_text("\n".join(lines) + "\n", encoding="utf-8")
    name = Path(drawing).name
    try:
        run = subprocess.run(host_command(host, module, tmp, "--drawing", drawing, script),
                             capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        check(False, f"qevhost {name}: no end after {timeout} s")
        return ""
    said = run.stdout.decode("utf-8", "replace")
    check(run.returncode == 0, f"qevhost {name}: exit {run.returncode}: {said[-2000:]}"
                               f"{run.stderr.decode('utf-8', 'replace')[-2000:]}")
    return said


def save_twice(host, module, original, tmp, before_save=(), timeout=120):
    """ORIGINAL opened, the session lines BEFORE_SAVE run and the drawing
    saved as TMP/STEM-saved.dxf; that file opened and saved again, which must
    give the same bytes. The first save's path (None when nothing was saved)
    and its transcript."""
    saved, again = Path(tmp) / f"{original.stem}-saved.dxf", Path(tmp) / f"{original.stem}-again.dxf"
    said = run_on_drawing(host, module, original, [*before_save, f"save {saved}"], tmp, timeout)
    if not check(saved.exists(), f"{original.name}: nothing saved:\n{said}"):
        return None, said
    run_on_drawing(host, module, saved, [f"save {again}"], tmp, timeout)
    check(again.exists() and again.read_bytes() == saved.read_bytes(),
          f"{original.name}: saving the saved drawing again gives another file")
    return saved, said
