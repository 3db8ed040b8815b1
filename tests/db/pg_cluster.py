#!/usr/bin/python3
"""Runs a command with a PostgreSQL server to test against.

    pg_cluster.py COMMAND [ARG...]          the command tests against a server
    pg_cluster.py --serve COMMAND [ARG...]  one server for every such command
                                            the command starts (scripts/test.sh)

A throwaway cluster is made in a temporary folder (Debian's postgresql
package: initdb and pg_ctl), listening on 127.0.0.1 only at a free port, with
its socket in that folder, and stopped and removed afterwards, whatever the
outcome. The command runs with

    QEV_TEST_PG_ADMIN    libpq connection string of the superuser (the socket)
    QEV_TEST_PG_ADDRESS  postgresql://127.0.0.1:PORT (logins need a password)

With --serve those two are passed on as QEV_PG_SERVED_ADMIN and
QEV_PG_SERVED_ADDRESS instead, so that only the commands run through this
script inside it test against the server (and take that one rather than
starting their own); every other test stays on SQLite.
Missing PostgreSQL programs are an error, never a skip.
"""
import contextlib
import glob
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile


def server_programs():
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
    if not found:
        sys.exit("pg_cluster: PostgreSQL's initdb is missing (Debian package postgresql; scripts/setup.sh installs it)")
    return os.path.dirname(found[-1])


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def as_server_user(command):
    # The server refuses to run as root: root hands it to the postgres user.
    if os.getuid() == 0:
        return ["runuser", "-u", "postgres", "--", *command]
    return command


@contextlib.contextmanager
def cluster():
    bindir = server_programs()
    folder = tempfile.mkdtemp(prefix="qevpg-")
    data = os.path.join(folder, "data")
    if os.getuid() == 0:
        pw = pwd.getpwnam("postgres")
        os.chown(folder, pw.pw_uid, pw.pw_gid)
    port = free_port()
    started = False
    try:
        subprocess.run(as_server_user([f"{bindir}/initdb", "--no-sync", "-U", "postgres", "-E", "UTF8",
                                       "--locale=C.UTF-8", "--auth-local=trust", "--auth-host=scram-sha-256",
                                       "-D", data]), check=True, stdout=subprocess.DEVNULL)
        options = (f"-c listen_addresses=127.0.0.1 -p {port} -k {folder} -c fsync=off "
                   "-c synchronous_commit=off -c full_page_writes=off -c max_connections=200")
        subprocess.run(as_server_user([f"{bindir}/pg_ctl", "-D", data, "-o", options, "-l",
                                       os.path.join(folder, "server.log"), "-w", "start"]),
                       check=True, stdout=subprocess.DEVNULL)
        started = True
        yield {"QEV_TEST_PG_ADMIN": f"host={folder} port={port} user=postgres dbname=postgres",
               "QEV_TEST_PG_ADDRESS": f"postgresql://127.0.0.1:{port}"}
    finally:
        if started:
            subprocess.run(as_server_user([f"{bindir}/pg_ctl", "-D", data, "-m", "immediate", "stop"]),
                           stdout=subprocess.DEVNULL)
        shutil.rmtree(folder, ignore_errors=True)


def main():
    serve = len(sys.argv) > 1 and sys.argv[1] == "--serve"
    command = sys.argv[2:] if serve else sys.argv[1:]
    if not command:
        sys.exit(__doc__)
    if serve:
        with cluster() as env:
            served = {"QEV_PG_SERVED_ADMIN": env["QEV_TEST_PG_ADMIN"],
                      "QEV_PG_SERVED_ADDRESS": env["QEV_TEST_PG_ADDRESS"]}
            return subprocess.run(command, env={**os.environ, **served}).returncode
    if os.environ.get("QEV_PG_SERVED_ADMIN") and os.environ.get("QEV_PG_SERVED_ADDRESS"):
        env = {"QEV_TEST_PG_ADMIN": os.environ["QEV_PG_SERVED_ADMIN"],
               "QEV_TEST_PG_ADDRESS": os.environ["QEV_PG_SERVED_ADDRESS"]}
        return subprocess.run(command, env={**os.environ, **env}).returncode
    with cluster() as env:
        return subprocess.run(command, env={**os.environ, **env}).returncode


if __name__ == "__main__":
    sys.exit(main())
