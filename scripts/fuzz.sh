#!/usr/bin/env bash
# Builds every libFuzzer target in fuzz/ (*_fuzz.cpp) with clang, AddressSanitizer and UBSan in
# build/fuzz, and runs each for FUZZ_SECONDS (default 60) seconds from its seed corpus
# fuzz/corpus/<name without _fuzz>/, FUZZ_JOBS targets at a time (default: the processor
# count). Each input has FUZZ_TIMEOUT seconds (default 5): a slower one is a finding, as is
# a crash or a leak. FUZZ_MAX_LEN sets libFuzzer's largest input (default: its own, 4096 bytes).
# Name targets as arguments to run only those. New inputs go to a scratch corpus that
# is thrown away; crashes, leaks and hangs are kept in build/fuzz/artifacts/ and make the
# script fail. Each target's log is in build/fuzz/logs/; the executions are summed up at the end.
# Warnings are errors, as in the builds of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
timeout=${FUZZ_TIMEOUT:-5}
max_len=()
[ -n "${FUZZ_MAX_LEN:-}" ] && max_len=(-max_len="$FUZZ_MAX_LEN")
build=build/fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON -DQM_WERROR=ON \
  -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts" "$build/logs"

# Runs one target to its time limit; its log goes to build/fuzz/logs/<target>.log and its exit
# status to the scratch folder.
run_target() {
  local target=$1 corpus="$work/corpus-$1" seeds=() status=0
  mkdir -p "$corpus" "$work/tmp-$target"
  [ -d "fuzz/corpus/${target%_fuzz}" ] && seeds=("fuzz/corpus/${target%_fuzz}")
  TMPDIR="$work/tmp-$target" "$build/fuzz/$target" -max_total_time="$seconds" -timeout="$timeout" "${max_len[@]}" -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 "$corpus" "${seeds[@]}" \
    >"$build/logs/$target.log" 2>&1 || status=$?
  echo "$status" >"$work/status-$target"
}

echo "== fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_target "$target" &
done
wait
failed=0
for target in "${targets[@]}"; do
  status=$(cat "$work/status-$target")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "$target: ${runs:-?} executions, nothing found"
  else
    echo "$target: FAILED (exit $status) after ${runs:-?} executions; log: $build/logs/$target.log"
    grep -E "^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)" "$build/logs/$target.log" || true
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "fuzzing found nothing"
exit "$failed"
