#!/bin/sh
# bench.sh [TOPIC...]: builds an optimised tree in build-bench/ and runs each
# benchmark topic's bench/TOPIC/run.sh with that folder (every topic when none
# is named). Every benchmark prints its figures as ratios against a reference
# measured in the same run, and a line per target, "target met: ..." or
# "target not met: ...". A topic that misses a target (exit status 3) or fails
# does not stop the others; the summary at the end names each topic's outcome,
# and the exit status is 1 when any topic missed or failed.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release
if [ $# -eq 0 ]; then
  set -- $(for d in bench/*/run.sh; do [ -e "$d" ] && basename "$(dirname "$d")"; done)
fi
summary="" missed=""
for topic in "$@"; do
  echo "== bench/$topic"
  status=0
  if [ -f "bench/$topic/run.sh" ]; then
    sh "bench/$topic/run.sh" "$PWD/build-bench" || status=$?
  else
    echo "bench.sh: there is no benchmark bench/$topic/run.sh" >&2
    status=2
  fi
  case $status in
    0) outcome="every target met" ;;
    3) outcome="a target not met" ;;
    *) outcome="failed (exit status $status)" ;;
  esac
  [ "$status" -eq 0 ] || missed="$missed $topic"
  summary="$summary$(printf '  %-12s %s' "$topic" "$outcome")
"
done
echo "== summary"
printf '%s' "$summary"
if [ -n "$missed" ]; then
  echo "bench.sh: missed or failed:$missed" >&2
  exit 1
fi
