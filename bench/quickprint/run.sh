#!/bin/sh
# bench/quickprint: the CPU quick print's database write costs per frame, and
# a three-frame write with the database file locked by another process.
set -eu
exec /usr/bin/python3 "$(dirname "$0")/quick_print_db.py" "$1" ${BENCH_QUICKPRINT_FRAMES:-}
