#!/bin/sh
# bench/ini: the process dialog opening with 100,000 column titles in
# Config.ini against the same dialog with the shipped 11. $1: build folder.
set -eu
exec /usr/bin/python3 "$(dirname "$0")/ini_dialog.py" "$1" ${BENCH_INI_TITLES:-}
