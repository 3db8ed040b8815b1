#!/bin/sh
# run.sh BUILD [ENTITIES]: draws a mix of 100,000 entities, 10,000 notes,
# 1,000 pattern hatches and 20,000 dashed lines to a 1600 x 1200 PNG and an
# A3 PDF page against reading each drawing's DXF file, in processor time
# (target: at most 2), checks that each comes out whole and the same on
# every run, also on a busy processor, and that the drawings made to break a
# print end within 5 s and 300 MB (bench_render.cpp says how).
set -eu
"$1/bin/bench_render" "${2:-100000}"
