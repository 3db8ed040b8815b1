#!/usr/bin/python3
"""qevdb create makes a database only where none stands, unless told --replace.

check_qevdb_create.py QEVDB

With the sample's SQL files: a new SQLite file is made; a database that
exists (with a table a session added) and a text file of notes are refused
with a message naming them, exit status 1, and stay byte for byte as they
were; --replace makes the sample anew; a --replace whose SQL fails leaves
the earlier database as it was and no file beside it. The same on the
PostgreSQL server of QEV_TEST_PG_ADMIN / QEV_TEST_PG_ADDRESS
(tests/db/pg_cluster.py): a catalog that exists is refused and keeps its
tables, --replace makes it anew.
"""
import os
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
from findings import check, report  # noqa: E402

CATALOG = "QevdbCreateCheck"


def create(qevdb, target, engine, *extra, sql=None):
    folder = ROOT / "db" / ("postgresql" if engine == "pg" else "")
    args = [qevdb, "create", str(target), *extra,
            "--sql", *(sql or [str(folder / "schema.sql"), str(ROOT / "db/sample-data.sql")]),
            "--procedure", *sorted(str(p) for p in (folder / "procedures").glob("*.sql")),
            "--login", "cad", "--password-file", str(ROOT / "db/sample-password.txt")]
    if engine == "pg":
        args[3:3] = ["--admin", os.environ["QEV_TEST_PG_ADMIN"]]
    return subprocess.run(args, capture_output=True, text=True, timeout=120)


def sqlite_tables(path):
    with sqlite3.connect(path) as db:
        return {name for (name,) in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}


def check_sqlite(qevdb, tmp):
    db = tmp / "QevShop.db"
    run = create(qevdb, db, "sqlite")
    if not check(run.returncode == 0 and "TbProcedure" in sqlite_tables(db), f"a new file: {run.stderr}"):
        return
    with sqlite3.connect(db) as con:
        con.execute("CREATE TABLE written_by_a_session (x)")
    notes = tmp / "notes.txt"
    notes.write_text("parts to order: 12 brackets\n", encoding="utf-8")
    for label, target in (("a database", db), ("a text file", notes)):
        before = target.read_bytes()
        run = create(qevdb, target, "sqlite")
        check(run.returncode == 1, f"{label}: exit {run.returncode}, not 1")
        check(str(target) in run.stderr and "--replace" in run.stderr, f"{label}: message {run.stderr!r}")
        check(target.read_bytes() == before, f"{label}: changed")
    bad = tmp / "bad.sql"
    bad.write_text("CREATE TABLE broken (\n", encoding="utf-8")
    before = db.read_bytes()
    run = create(qevdb, db, "sqlite", "--replace", sql=[str(bad)])
    check(run.returncode == 1 and db.read_bytes() == before, f"a failed replace: exit {run.returncode}, or the file changed")
    check(sorted(p.name for p in tmp.iterdir()) == ["QevShop.db", "bad.sql", "notes.txt"],
          f"a failed replace leaves {sorted(p.name for p in tmp.iterdir())}")
    run = create(qevdb, db, "sqlite", "--replace")
    tables = sqlite_tables(db) if run.returncode == 0 else set()
    check("TbProcedure" in tables and "written_by_a_session" not in tables,
          f"--replace: exit {run.returncode} {run.stderr}, tables {sorted(tables)}")


def psql(sql):
    admin = os.environ["QEV_TEST_PG_ADMIN"].replace("dbname=postgres", "") + f" dbname={CATALOG}"
    return subprocess.run(["psql", "-X", "-q", "-t", "-A", admin, "-c", sql], capture_output=True, text=True)


def check_postgres(qevdb):
    target = f"{os.environ['QEV_TEST_PG_ADDRESS']}/{CATALOG}"
    run = create(qevdb, target, "pg", "--replace")
    if not check(run.returncode == 0, f"postgres, a new catalog: {run.stderr}"):
        return
    psql("CREATE TABLE written_by_a_session (x int)")
    run = create(qevdb, target, "pg")
    check(run.returncode == 1 and target in run.stderr, f"postgres, a catalog that exists: exit {run.returncode} {run.stderr!r}")
    kept = psql("SELECT count(*) FROM written_by_a_session")
    check(kept.stdout.strip() == "0", f"postgres: the catalog refused lost a table: {kept.stderr}")
    run = create(qevdb, target, "pg", "--replace")
    gone = psql("SELECT count(*) FROM written_by_a_session")
    check(run.returncode == 0 and gone.returncode != 0, f"postgres, --replace: exit {run.returncode} {run.stderr}")
    check(psql("SELECT count(*) FROM tbprocedure").stdout.strip() not in ("", "0"), "postgres: no sample rows")


def main():
    qevdb = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="qevdb-") as tmp:
        check_sqlite(qevdb, Path(tmp))
    if check(os.environ.get("QEV_TEST_PG_ADMIN"), "no PostgreSQL server (run through tests/db/pg_cluster.py)"):
        check_postgres(qevdb)
    return report()


if __name__ == "__main__":
    sys.exit(main())
