#!/bin/sh
# bench/nested: a drawing of blocks eight deep (10^8 lines) opened, zoomed to
# its extents and quick print opened, against the same session on a drawing
# of one block level. $1: build folder.
set -eu
exec /usr/bin/python3 "$(dirname "$0")/nested_session.py" "$1"
