#!/bin/sh
# bench/holes: hole statistics on drawings of 9,000 and 90,000 circles against
# reading the same drawing alone. $1: build folder.
set -eu
exec /usr/bin/python3 "$(dirname "$0")/holes.py" "$1" ${BENCH_HOLES_SIZES:-}
