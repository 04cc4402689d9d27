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
# One harness is one process: as many run side by side as there are cores,
# each for SECONDS, and their results are told in this order. (The functions
# share the script's variables, so each names its own.)
start() {
  mkdir -p "build-fuzz/corpus/$1"
  dict=""
  [ -f "fuzz/$1.dict" ] && dict="-dict=fuzz/$1.dict"
  # -timeout: an input running 10 s counts as a hang; the run fails on any
  # crash, hang, leak or sanitizer report.
  "build-fuzz/fuzz/fuzz_$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$1-" $dict "build-fuzz/corpus/$1" "fuzz/corpus/$1" >"build-fuzz/$1.log" 2>&1 &
  running="$running $1:$!"
}
# Waits for the first harness still running and tells how it went.
finish() {
  first=${running# }
  first=${first%% *}
  running=${running#*"$first"}
  name=${first%%:*}
  log="build-fuzz/$name.log"
  if ! wait "${first#*:}"; then
    tail -n 40 "$log" >&2
    echo "fuzz.sh: fuzz_$name found a fault; the input is in build-fuzz/artifacts/ (log: $log)" >&2
    failed=1
    return
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "fuzz.sh: fuzz_$name ran ${runs:-?} inputs in ${seconds} s, $cov, no fault"
}
running=""
failed=0
count=0
for harness in progress script sim decode wide engine; do
  if [ "$count" -ge "$jobs" ]; then
    finish
    count=$((count - 1))
  fi
  start "$harness"
  count=$((count + 1))
done
while [ -n "${running# }" ]; do finish; done
exit "$failed"
