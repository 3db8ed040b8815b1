#!/bin/sh
# bench/kit: the ADO kit against raw prepared SQLite in the same run.
set -eu
exec "$1/bin/kit_bench"
