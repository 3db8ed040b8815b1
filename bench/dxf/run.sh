#!/bin/sh
# bench/dxf: DXF load+save at 10k/100k/300k entities against ezdxf (BENCH_DXF_SIZES
# gives others), with the targets met or not. $1: build folder.
set -eu
exec /usr/bin/python3 "$(dirname "$0")/compare.py" "$1" ${BENCH_DXF_SIZES:-}
