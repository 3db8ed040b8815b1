#!/bin/sh
# run.sh BUILD: renders a 100,000-entity drawing to a 1600 x 1200 PNG and
# reads the same drawing's DXF file, and prints the ratio (target: at most 2).
set -eu
"$1/bin/bench_render" "${2:-100000}"
