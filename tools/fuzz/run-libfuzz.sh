#!/usr/bin/env bash
# Builds every libFuzzer target with clang, every library instrumented and
# under the address and undefined-behaviour sanitizers, and runs each one for
# the given seconds, all at once. Each starts from a copy of its committed
# seeds (tests/fuzz/corpus/NAME), so the committed corpus is never changed;
# the grown corpus, the logs and any crashing input stay in BUILD/findings/.
# Prints each target's executions and coverage; exits 1 when any crashed.
#   tools/fuzz/run-libfuzz.sh [BUILD] [SECONDS]    (build-libfuzz, 60)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-libfuzz}
seconds=${2:-${ZANT_FUZZ_SECONDS:-60}}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZANT_LIBFUZZER=ON -DZANT_SANITIZE=ON \
  -DZANT_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target libfuzzers

findings=$build/findings
rm -rf "$findings"
names=()
declare -A pids
for seeds in tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  [ -x "$build/tests/fuzz/libfuzz_$name" ] || continue
  names+=("$name")
  mkdir -p "$findings/$name/corpus"
  cp "$seeds"* "$findings/$name/corpus/"
  "$build/tests/fuzz/libfuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/$name/" -timeout=20 -rss_limit_mb=4096 \
    "$findings/$name/corpus" >"$findings/$name/log" 2>&1 &
  pids[$name]=$!
done

# libFuzzer stops at its first finding and exits non-zero, so a target's own
# exit code is the primary verdict; an artefact file or a log that never
# reached the final statistics counts as a finding too. Nothing in the table
# may end the script early: a target that crashed has no coverage lines.
status=0
printf '%-14s %12s %8s %8s  %s\n' target executions cov ft result
for name in "${names[@]}"; do
  rc=0
  wait "${pids[$name]}" || rc=$?
  log=$findings/$name/log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
  last=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  cov=$(awk '{print $2}' <<<"$last")
  ft=$(awk '{print $4}' <<<"$last")
  artefacts=$(find "$findings/$name" -maxdepth 1 -type f \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | head -1)
  result=ok
  if [ "$rc" != 0 ] || [ -n "$artefacts" ] || [ -z "$execs" ]; then
    result="FOUND (exit $rc): see $log"
    status=1
  fi
  printf '%-14s %12s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit $status
