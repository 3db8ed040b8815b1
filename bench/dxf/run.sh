#!/bin/sh
# bench/dxf: DXF load+save of a generated shop sheet against ezdxf, its growth
# to ten times the entities and each kind's bytes per entity, with the targets
# met or not (BENCH_DXF_SIZES: the size and the large size, 100000 1000000
# by default). $1: build folder.
set -eu
exec /usr/bin/python3 "$(dirname "$0")/compare.py" "$1" ${BENCH_DXF_SIZES:-}
