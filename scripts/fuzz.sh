#!/bin/sh
# Builds the libFuzzer harnesses of fuzz/ with clang (in build-fuzz) and runs
# each for SECONDS (default 300) from its committed corpus and dictionary.
# New inputs go to build-fuzz/corpus/; an input that finds a fault is kept in
# build-fuzz/artifacts/ and belongs in fuzz/corpus/NAME/ once it is fixed.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-300}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: sh scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is missing (sh scripts/setup.sh installs it)" >&2
  exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" >/dev/null

mkdir -p build-fuzz/artifacts
for h in progress script sim decode wide engine; do
  mkdir -p "build-fuzz/corpus/$h"
  dict=""
  [ -f "fuzz/$h.dict" ] && dict="-dict=fuzz/$h.dict"
  log="build-fuzz/$h.log"
  # -timeout: an input running 10 s counts as a hang; the run fails on any
  # crash, hang, leak or sanitizer report.
  if ! "build-fuzz/fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$h-" $dict "build-fuzz/corpus/$h" "fuzz/corpus/$h" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz.sh: fuzz_$h found a fault; the input is in build-fuzz/artifacts/ (log: $log)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "fuzz.sh: fuzz_$h ran ${runs:-?} inputs in ${seconds} s, $cov, no fault"
done
