#!/usr/bin/python3
"""The sqlite3 shell reads the shop database through the kit's extension.

check_sqlite3_shell.py DB EXTENSION: every table and view lists its rows
with the extension loaded, key columns compare as the kit compares them,
and the pinyin-initials function answers. Without the extension the shell
cannot read the tables whose key columns use the kit's collation, so the
check also shows the extension is what makes the difference.
"""
import subprocess
import sys


def shell(db, sql, extension=None):
    # Sessions run beside this test write the same database: wait out their locks.
    args = ["sqlite3", "-batch", "-bail", "-cmd", ".timeout 30000", db]
    if extension:
        args += ["-cmd", ".load " + extension]
    return subprocess.run(args + [sql], capture_output=True, encoding="utf-8", errors="replace")


def main():
    db, extension = sys.argv[1], sys.argv[2]
    names = shell(db, "SELECT type || ' ' || name FROM sqlite_master "
                      "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite%' ORDER BY name")
    assert names.returncode == 0, names.stderr
    objects = [line.split(" ", 1) for line in names.stdout.splitlines()]
    assert any(kind == "view" for kind, _ in objects), objects
    failures = []
    for kind, name in objects:
        # ORDER BY every key column's collation: a bare SELECT would not use it.
        result = shell(db, f'SELECT * FROM "{name}" ORDER BY 1', extension)
        if result.returncode != 0:
            failures.append(f"{kind} {name}: {result.stderr.strip()}")
    assert not failures, "\n".join(failures)

    checks = {
        # Case and trailing blanks ignored, as on the shop's server.
        "SELECT count(*) > 0 FROM TbPartLibrary WHERE PartNo = upper(PartNo) || '  '": "1",
        "SELECT count(*) FROM TbPartLibrary WHERE PartNo = lower((SELECT PartNo FROM TbPartLibrary LIMIT 1))": None,
        "SELECT f_VTH_GetPy('折弯')": "ZW",
        "SELECT 'ABC' LIKE 'a[a-c]_'": "1",
    }
    for sql, want in checks.items():
        result = shell(db, sql, extension)
        assert result.returncode == 0, (sql, result.stderr)
        got = result.stdout.strip()
        if want is None:
            assert int(got) >= 1, (sql, got)
        else:
            assert got == want, (sql, got, want)

    # The same order through the plain shell fails: the collation is the kit's.
    plain = shell(db, "SELECT PartNo FROM TbPartLibrary ORDER BY PartNo")
    assert plain.returncode != 0 and "SQLSERVER_CI" in plain.stderr, plain
    print(f"sqlite3 read {len(objects)} tables and views with {extension}")


if __name__ == "__main__":
    main()
