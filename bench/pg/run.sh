#!/bin/sh
# bench/pg: a table save through the kit on SQLite and on PostgreSQL (a
# throwaway cluster of its own), each against its engine's raw client.
set -eu
exec /usr/bin/python3 "$(dirname "$0")/../../tests/db/pg_cluster.py" "$1/bin/pg_bench"
