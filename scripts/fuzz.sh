#!/bin/sh
# fuzz.sh [SECONDS]: builds the libFuzzer harnesses of tests/fuzz with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/ (through
# scripts/build.sh, so a new folder is a Ninja build), runs every
# regression input of tests/fuzz/regressions through its harness, then fuzzes
# all harnesses at once for SECONDS each (default 30) from their seeds. A
# crash, a hang (10 s on one input), a leak or a broken property fails; the
# input that did it is left in build-fuzz/findings/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-30}
./scripts/build.sh --target fuzz_targets build-fuzz -DQEV_SANITIZE=ON -DQEV_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
bin=build-fuzz/bin
# The render harness draws with fonts, whose caches live as long as the process.
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp

# Seeds: the repository's own files of each kind, and tests/fuzz/seeds. Inputs
# stay under 8 KiB (larger seeds are cut), which keeps runs quick.
seeds() {
  case "$1" in
    dxf_read|dxf_roundtrip|render) ls support/*.dwg examples/*.dxf tests/e2e/*.dwg tests/fuzz/seeds/dxf/* ;;
    ini) ls support/*.ini ;;
    script) ls tests/e2e/*.script examples/*.script ;;
  esac
  [ -d "tests/fuzz/seeds/$1" ] && find "tests/fuzz/seeds/$1" -type f
  return 0
}

targets=${FUZZ_TARGETS:-"dxf_read dxf_roundtrip render ini connection translator script"}
failed=""
for t in $targets; do
  dir="tests/fuzz/regressions/$t"
  if [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
    # A crash's artefact goes beside the log, not into the working folder.
    "$bin/fuzz_$t" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="build-fuzz/regressions-$t-" "$dir"/* \
      >"build-fuzz/regressions-$t.log" 2>&1 ||
      { failed="$failed $t(regression)"; tail -40 "build-fuzz/regressions-$t.log"; }
  fi
done

rm -rf build-fuzz/corpus build-fuzz/findings
pids=""
for t in $targets; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  for f in $(seeds "$t"); do cp "$f" "build-fuzz/corpus/$t/"; done
  "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="build-fuzz/findings/$t/" -print_final_stats=1 \
    "build-fuzz/corpus/$t" >"build-fuzz/fuzz-$t.log" 2>&1 &
  pids="$pids $!:$t"
done
for p in $pids; do
  wait "${p%%:*}" || { failed="$failed ${p#*:}"; tail -40 "build-fuzz/fuzz-${p#*:}.log"; }
done
for t in $targets; do
  printf 'fuzz %-14s %s\n' "$t" "$(grep -h 'stat::number_of_executed_units' "build-fuzz/fuzz-$t.log" | awk '{print $2 " runs"}')"
done
if [ -n "$failed" ]; then
  echo "fuzz: FAILED:$failed (inputs in build-fuzz/findings/)"
  exit 1
fi
echo "fuzz: nothing found"
