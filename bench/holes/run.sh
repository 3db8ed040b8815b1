#!/bin/sh
# bench/holes: hole statistics on drawings of 4,000 and 40,000 circles in a
# frame at scale 200 against reading the same drawing alone. $1: build folder.
set -eu
exec /usr/bin/python3 "$(dirname "$0")/holes.py" "$1" ${BENCH_HOLES_SIZES:-}
