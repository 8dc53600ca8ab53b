#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs every one of them at the
# same time, one process each, for the given number of seconds (default 60).
# The corpora grow across runs in <build>/corpus; crashing inputs land in
# <build>/artifacts. Prints each target's executions and coverage; exits 1
# when any target found something.
#   scripts/fuzz.sh [seconds]      build directory: $ORVELLO_FUZZ_BUILD or build-fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="${ORVELLO_FUZZ_BUILD:-build-fuzz}"

scripts/install-deps.sh --fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  -DORVELLO_FUZZ=ON -DORVELLO_TESTS=OFF -DORVELLO_BENCH=OFF >/dev/null
ninja -C "$build" -j "${ORVELLO_JOBS:-6}" fuzz >/dev/null
mapfile -t targets <"$build/fuzz/targets.txt"

mkdir -p "$build/artifacts" "$build/logs"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  # On a busy machine wall time is not CPU time; `time` records the latter.
  ( TIMEFORMAT='%U %S'
    time "$build/fuzz/fuzz_$t" "$build/corpus/$t" "$build/fuzz/seeds/$t" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" >"$build/logs/$t.log" 2>&1 ) 2>"$build/logs/$t.cpu" &
  pids+=($!)
done

status=0
printf '%-22s %12s %8s %8s %8s %8s  %s\n' target executions exec/s cpu-s cov ft result
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  result=clean
  wait "${pids[$i]}" || { result="FOUND: see $build/logs/$t.log, $build/artifacts/$t-*"; status=1; }
  log="$build/logs/$t.log"
  # The last status line carries the final coverage; the final stats the totals.
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  cpu=$(awk 'NF == 2 { printf "%.0f", $1 + $2 }' "$build/logs/$t.cpu" 2>/dev/null)
  printf '%-22s %12s %8s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cpu:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit "$status"
