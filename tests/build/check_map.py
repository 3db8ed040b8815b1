#!/usr/bin/python3
"""The architecture map names only what exists.

Every folder and file of the layout tree in docs/ARCHITECTURE.md, and every
path written in backquotes anywhere in it, must exist in the tree, so a move
that forgets the map fails here.

usage: check_map.py
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
MAP = ROOT / "docs" / "ARCHITECTURE.md"


def tree_paths(text):
    """The paths of the layout tree: the first fenced block, two spaces of
    indentation a level, each line's first word a name relative to its parent."""
    block = text.split("```", 2)[1]
    stack = []
    for line in block.splitlines():
        if not line.strip() or not line.lstrip()[0].isalnum() and line.lstrip()[0] not in "._":
            continue
        indent = len(line) - len(line.lstrip(" "))
        name = line.split()[0]
        if indent % 2 or indent > 2 * len(stack):
            continue  # a description's continuation line
        level = indent // 2
        stack = stack[:level]
        if "/" not in name and "." not in name:
            continue  # a continuation that starts at a level's column
        stack.append(name.rstrip("/"))
        yield "/".join(stack)


def quoted_paths(text):
    """Backquoted words that are paths of the tree: a slash, no placeholder,
    not a command line or an #include."""
    for word in re.findall(r"`([^`\s]+)`", text):
        if "/" not in word or any(c in word for c in "<>*{}$()=\"'") or word.startswith(("-", "#")):
            continue
        if word.startswith(("arx/", "arxinner/", "sim/", "ado/", "afx/", "win/", "excel/", "host/", "vcl/")) and word.endswith(".h"):
            continue  # an include spelling, relative to a module's include folder
        yield word.split(":")[0].rstrip("/")


def exists(path):
    """A path of the tree, of the plug-in (`Data/DbSave.h`), of a stand-in
    module (`arx/src/editor/editor.cpp`, a module's `src/start.cpp`), or a program named by its source's stem
    (`tools/make_frames`)."""
    if path.startswith("build"):
        return True  # the build's own folders
    candidates = [ROOT / path, ROOT / "qevCad" / path, ROOT / "platform" / path] + list((ROOT / "platform").glob(f"*/{path}"))
    if any(c.exists() for c in candidates):
        return True
    parent = ROOT / path
    return parent.parent.is_dir() and any(parent.parent.glob(parent.name + ".*"))


def main():
    text = MAP.read_text(encoding="utf-8")
    missing = sorted({p for p in list(tree_paths(text)) + list(quoted_paths(text)) if not exists(p)})
    for p in missing:
        print(f"docs/ARCHITECTURE.md names {p}, which does not exist")
    if not missing:
        print("every path the map names exists")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
