#!/bin/sh
# bench/export: the bill-of-material export of 5,000 frames against openpyxl
# writing the same cells. $1: build folder.
set -eu
exec /usr/bin/python3 "$(dirname "$0")/export_bom.py" "$1" ${BENCH_EXPORT_FRAMES:-}
