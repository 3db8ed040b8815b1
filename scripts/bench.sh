#!/bin/sh
# bench.sh [TOPIC...]: builds an optimised tree in build-bench/ and runs each
# benchmark topic's bench/TOPIC/run.sh with that folder. Every benchmark prints
# its figures as ratios against a reference measured in the same run.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release
if [ $# -eq 0 ]; then
  set -- $(for d in bench/*/run.sh; do [ -e "$d" ] && basename "$(dirname "$d")"; done)
fi
for topic in "$@"; do
  echo "== bench/$topic"
  sh "bench/$topic/run.sh" "$PWD/build-bench"
done
