#!/bin/sh
# bench/tables: a 200-row table drawn into a frame and read back, as the
# table dialogs do, against the same references and attributes made and
# read directly through the API. $1: build folder.
set -eu
bin="$1/bin/bench_tables"
[ -x "$bin" ] || bin=$(find "$1" -name bench_tables -type f | head -n 1)
exec "$bin" "$(dirname "$0")/../../support" ${BENCH_TABLE_ROWS:-200}
