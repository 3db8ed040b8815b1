#!/usr/bin/python3
"""The drawing API's public headers expose only the API the programs call.

Each header of platform/arx/include/arx is read by a C++ parser (libclang),
and what it exposes to a program is listed: every name declared at namespace
level, every public or protected member of the classes it defines (private
ones are the stand-in's own, reached through an arxsim::...Access friend of
an inner/arxinner header), and every friend a class names. The list must be
the one in public_api.txt beside this script, so that a member of the
stand-in made public, or a helper added in any namespace, shows here as a
name the API does not have. Besides, a `namespace arxsim` of a public header
declares names ahead only (for the friends), save the few listed in KEPT.

After an intended change of the API: check_public_api.py --write, and review
the list's difference before committing it.

usage: check_public_api.py [--write]
"""
import sys
from pathlib import Path

import clang.cindex as ci

ROOT = Path(__file__).resolve().parent.parent.parent
PLATFORM = ROOT / "platform"
PUBLIC = PLATFORM / "arx" / "include" / "arx"
LIST = Path(__file__).resolve().parent / "public_api.txt"
LIBCLANG = "/usr/lib/llvm-14/lib/libclang.so.1"
INCLUDES = [PLATFORM / m / "include" for m in ("arx", "afx", "win")]

# Stand-in names the public headers must define, and why.
KEPT = {
    "arxsim::ReportArrayIndex": "AcArray's inline members report an index out of range through it",
}

K = ci.CursorKind
SCOPES = {K.NAMESPACE, K.CLASS_DECL, K.STRUCT_DECL, K.UNION_DECL, K.CLASS_TEMPLATE}
RECORDS = {K.CLASS_DECL, K.STRUCT_DECL, K.UNION_DECL, K.CLASS_TEMPLATE}
SKIPPED = {K.CXX_ACCESS_SPEC_DECL, K.CXX_BASE_SPECIFIER, K.STATIC_ASSERT, K.UNEXPOSED_DECL,
           K.TEMPLATE_TYPE_PARAMETER, K.TEMPLATE_NON_TYPE_PARAMETER, K.TEMPLATE_TEMPLATE_PARAMETER,
           K.ENUM_CONSTANT_DECL, K.USING_DIRECTIVE, K.NAMESPACE_REF, K.TYPE_REF, K.TEMPLATE_REF}
KINDS = {
    K.FUNCTION_DECL: "function", K.FUNCTION_TEMPLATE: "function", K.CXX_METHOD: "member",
    K.CONSTRUCTOR: "member", K.DESTRUCTOR: "member", K.CONVERSION_FUNCTION: "member",
    K.FIELD_DECL: "data", K.VAR_DECL: "variable", K.ENUM_DECL: "type", K.TYPEDEF_DECL: "type",
    K.TYPE_ALIAS_DECL: "type", K.TYPE_ALIAS_TEMPLATE_DECL: "type", K.USING_DECLARATION: "using",
    K.NAMESPACE_ALIAS: "type",
}


def exposed():
    """(header, qualified name, kind) for everything the public headers expose."""
    ci.Config.set_library_file(LIBCLANG)
    headers = sorted(PUBLIC.glob("*.h"))
    source = "".join('#include "arx/%s"\n' % h.name for h in headers)
    tu = ci.Index.create().parse("api_probe.cpp", args=["-x", "c++", "-std=c++20"] + ["-I" + str(d) for d in INCLUDES],
                                 unsaved_files=[("api_probe.cpp", source)])
    errors = [str(d) for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    if errors:
        raise RuntimeError("the public headers do not compile together:\n" + "\n".join(errors[:10]))
    out, faults = set(), []

    def header_of(c):
        f = c.location.file
        return Path(f.name).resolve() if f else None

    def walk(cursor, scope, in_record, in_arxsim):
        for c in cursor.get_children():
            h = header_of(c)
            if h is None or h.parent != PUBLIC:
                continue
            if in_record and c.access_specifier == ci.AccessSpecifier.PRIVATE:
                continue
            name = c.spelling or "(anonymous)"
            qualified = scope + name
            if c.kind == K.FRIEND_DECL:
                named = [n for n in c.get_children() if n.kind != K.NAMESPACE_REF]
                friend = (named[-1].type.spelling or named[-1].spelling) if named else "?"
                if named and named[-1].kind in (K.FUNCTION_DECL, K.FUNCTION_TEMPLATE):
                    friend = named[-1].spelling + "()"
                out.add((h.name, scope + "friend " + friend, "friend"))
                continue
            if c.kind in SKIPPED:
                continue
            if in_arxsim and qualified not in KEPT and not (c.kind in RECORDS and not c.is_definition()):
                faults.append("%s:%d: the arxsim block defines more than names ahead: %s"
                              % (h.name, c.location.line, qualified))
            if c.kind in SCOPES:
                kind = "namespace" if c.kind == K.NAMESPACE else "class" if c.is_definition() else "declared"
                out.add((h.name, qualified, kind))
                if c.kind == K.NAMESPACE or c.is_definition():
                    walk(c, qualified + "::", c.kind in RECORDS, in_arxsim or qualified == "arxsim")
            elif c.kind in KINDS:
                out.add((h.name, qualified, KINDS[c.kind]))
            else:
                out.add((h.name, qualified, c.kind.name.lower()))

    walk(tu.cursor, "", False, False)
    return out, faults


def lines(entries):
    return ["%s\t%s\t%s" % e for e in sorted(entries)]


def main():
    entries, faults = exposed()
    if len({e[0] for e in entries}) < 10:
        print("found only %d public headers under %s" % (len({e[0] for e in entries}), PUBLIC))
        return 1
    if "--write" in sys.argv[1:]:
        LIST.write_text("# What the drawing API's public headers expose (header, name, kind), written by\n"
                        "# check_public_api.py --write; the check compares the headers with it.\n"
                        + "\n".join(lines(entries)) + "\n", encoding="utf-8")
        print("wrote %d names to %s" % (len(entries), LIST))
        return 0
    listed = {tuple(l.split("\t")) for l in LIST.read_text(encoding="utf-8").splitlines()
              if l and not l.startswith("#")}
    for h, name, kind in sorted(entries - listed):
        faults.append("%s exposes %s (%s), which the API does not have: what only the stand-in uses is private, "
                      "reached through its arxsim::...Access friend" % (h, name, kind))
    for h, name, kind in sorted(listed - entries):
        faults.append("%s no longer exposes %s (%s): check_public_api.py --write" % (h, name, kind))
    for f in faults:
        print(f)
    if entries - listed:
        print("(a name the API itself has, added on purpose: check_public_api.py --write, and review the list's difference)")
    if not faults:
        print("the %d public headers expose the %d names of the API and no more" % (len(list(PUBLIC.glob("*.h"))), len(entries)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
