#!/bin/sh
# build.sh [--target NAME]... [FOLDER [CMAKE OPTIONS...]]: configures and
# builds into FOLDER (default build/): every target, or only the NAMEs (with
# what they need).
# A new folder is configured for Ninja (and ccache when installed); a folder
# configured before keeps its generator.
set -eu
cd "$(dirname "$0")/.."
target=""
while [ "${1:-}" = "--target" ]; do
  target="$target $2"
  shift 2
done
dir=${1:-build}
[ $# -gt 0 ] && shift
if [ ! -f "$dir/CMakeCache.txt" ]; then
  set -- -G Ninja "$@"
  command -v ccache >/dev/null 2>&1 && set -- -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@"
fi
cmake -S . -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)" ${target:+--target $target}
