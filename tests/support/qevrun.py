"""How the test scripts run qevhost: each run gets a plug-in folder of its own,
made from the shipped files in support/ and the built module, and the clock
pinned, so no run changes what a later one starts from and transcripts are
the same on every run.

    sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
    import qevrun
"""
import shutil
from pathlib import Path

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
