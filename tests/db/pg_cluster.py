#!/usr/bin/python3
"""Runs a command with a PostgreSQL server to test against.

    pg_cluster.py COMMAND [ARG...]

When QEV_TEST_PG_ADMIN and QEV_TEST_PG_ADDRESS are set (scripts/test.sh starts
one server for the whole run) the command runs with them as they are.
Otherwise a throwaway cluster is made in a temporary folder (Debian's
postgresql package: initdb and pg_ctl), listening on 127.0.0.1 only at a free
port, with its socket in that folder; the command runs with

    QEV_TEST_PG_ADMIN    libpq connection string of the superuser (the socket)
    QEV_TEST_PG_ADDRESS  postgresql://127.0.0.1:PORT (logins need a password)

and the cluster is stopped and removed afterwards, whatever the outcome.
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
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if os.environ.get("QEV_TEST_PG_ADMIN") and os.environ.get("QEV_TEST_PG_ADDRESS"):
        return subprocess.run(sys.argv[1:]).returncode
    with cluster() as env:
        return subprocess.run(sys.argv[1:], env={**os.environ, **env}).returncode


if __name__ == "__main__":
    sys.exit(main())
