#!/bin/sh
# bench/selection: acedSSGet "X", "W" and "C" at 10k and 100k entities
# against a scan of extents kept in an array. $1: build folder.
set -eu
bin="$1/bin/bench_selection"
[ -x "$bin" ] || bin=$(find "$1" -name bench_selection -type f | head -n 1)
exec "$bin" ${BENCH_SELECTION_SIZES:-10000 100000}
