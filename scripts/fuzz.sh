#!/usr/bin/env bash
# Builds every libFuzzer target in fuzz/ (*_fuzz.cpp) with clang, AddressSanitizer and UBSan in
# build/fuzz, and runs each for FUZZ_SECONDS (default 60) seconds from its seed corpus
# fuzz/corpus/<name without _fuzz>/. Name targets as arguments to run only those. New inputs go
# to a scratch corpus that is thrown away; crashes, leaks and hangs are kept in
# build/fuzz/artifacts/ and make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=build/fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON \
  -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  corpus="$work/corpus-$target"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/corpus/${target%_fuzz}" ] && seeds=("fuzz/corpus/${target%_fuzz}")
  echo "== $target for $seconds s"
  TMPDIR="$work" "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 "$corpus" "${seeds[@]}"
done
echo "fuzzing found nothing"
