#!/bin/sh
# Builds and runs every test with GCC, then builds with clang and runs every
# test again under AddressSanitizer and UndefinedBehaviorSanitizer. The
# database tests run against SQLite files and, through one throwaway
# PostgreSQL cluster started for the run (127.0.0.1 only, stopped at the end
# whatever happens), against a PostgreSQL server too.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
PG="/usr/bin/python3 tests/db/pg_cluster.py --serve"
$PG sh -c 'cd build && ctest --output-on-failure -j "$(nproc)"'
./scripts/build.sh build-asan -DQEV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
$PG sh -c 'cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$(nproc)"'
./scripts/fuzz.sh
