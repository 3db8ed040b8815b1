#!/bin/sh
# Installs what is missing (setup.sh), builds and runs every test with GCC in
# build/ (the unit tests also as one shuffled process), then builds with clang
# in build-asan/ and runs every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and ends with scripts/fuzz.sh (30 s a harness).
# All three are Ninja builds (scripts/build.sh); the GCC and clang builds
# turn every compiler warning into an error (QEV_WERROR). The database tests run
# against SQLite files and, through one throwaway PostgreSQL cluster started
# for each ctest run (127.0.0.1 only, stopped at its end whatever happens),
# against a PostgreSQL server too. The first failure stops the script.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build -DQEV_WERROR=ON
PG="/usr/bin/python3 tests/db/pg_cluster.py --serve"
$PG sh -c 'cd build && ctest --output-on-failure -j "$(nproc)"'
# ctest starts a process per test; one process running them all in a random
# order shows a test that leans on what another left behind.
build/bin/unit_tests --gtest_shuffle --gtest_brief=1
./scripts/build.sh build-asan -DQEV_WERROR=ON -DQEV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
$PG sh -c 'cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$(nproc)"'
./scripts/fuzz.sh
