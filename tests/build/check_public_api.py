#!/usr/bin/python3
"""The drawing API's public headers hold only the API the programs call.

What the stand-in keeps for itself is private to its class and reached
through an arxsim::...Access struct of a sim/ header, so in
platform/arx/include/arx/*.h (comments aside):
- no member or function is named with the stand-in's `arx` prefix
  (arxSomething: the spelling its own members had when they were public);
- a `namespace arxsim { ... }` block only declares names ahead (struct X;),
  for the friend declarations and private members that use them, except the
  few names listed in KEPT with the reason they must stay.

usage: check_public_api.py
"""
import re
import sys
from pathlib import Path

PUBLIC = Path(__file__).resolve().parent.parent.parent / "platform" / "arx" / "include" / "arx"

# Stand-in names the public headers must define, and why.
KEPT = {
    "ReportArrayIndex": "AcArray's inline members report an index out of range through it",
}

ARX_NAME = re.compile(r"\barx[A-Z]\w*")
FORWARD = re.compile(r"^(struct|class)\s+\w+\s*;$")


def without_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: " " * len(m.group(0)), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def arxsim_blocks(code):
    """The bodies of the `namespace arxsim { ... }` blocks, with their line."""
    for m in re.finditer(r"\bnamespace\s+arxsim\s*\{", code):
        depth, i = 1, m.end()
        while depth and i < len(code):
            depth += {"{": 1, "}": -1}.get(code[i], 0)
            i += 1
        yield code.count("\n", 0, m.start()) + 1, code[m.end():i - 1]


def top_level_statements(body):
    """Statements at the block's own level: nested braces are one statement."""
    out, depth, start = [], 0, 0
    for i, c in enumerate(body):
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0 and not body[i + 1:].lstrip().startswith(";"):
                out.append(body[start:i + 1])
                start = i + 1
        elif c == ";" and depth == 0:
            out.append(body[start:i + 1])
            start = i + 1
    return [" ".join(s.split()) for s in out if s.strip()]


def problems(path):
    code = without_comments(path.read_text(encoding="utf-8"))
    found = []
    for m in ARX_NAME.finditer(code):
        found.append("%s:%d: %s is a stand-in member in the public API" %
                     (path.name, code.count("\n", 0, m.start()) + 1, m.group(0)))
    for line, body in arxsim_blocks(code):
        for statement in top_level_statements(body):
            if FORWARD.match(statement):
                continue
            if any(re.search(r"\b%s\b" % name, statement.split("{")[0].split("(")[0]) for name in KEPT):
                continue
            found.append("%s:%d: the arxsim block defines more than names ahead: %s" %
                         (path.name, line, statement[:100]))
    return found


def main():
    headers = sorted(PUBLIC.glob("*.h"))
    if len(headers) < 10:
        print("found only %d public headers under %s" % (len(headers), PUBLIC))
        return 1
    found = [p for h in headers for p in problems(h)]
    for p in found:
        print(p)
    if not found:
        print("%d public headers hold no stand-in member" % len(headers))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
