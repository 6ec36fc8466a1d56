#!/usr/bin/env bash
# Installs what is missing (setup.sh --tests), lints, builds everything and runs every test
# while clang-tidy checks, beside them, what changed since the tree was last clean
# (scripts/tidy.sh, whose status is collected at the end; `scripts/tidy.sh --all` checks every
# source), runs the Windows cross build's tests under Wine, runs the whole suite again under
# AddressSanitizer and UBSan, fuzzes each libFuzzer target for a bounded time, then checks the
# .deb. FUZZ_SECONDS sets the time per fuzz target: in CI (CI=true) 60 s times the processors
# over the targets, from 20 to 60 s, so that fuzzing takes about a minute on any machine; 10 s
# otherwise; 0 skips fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests
# The Windows cross build below compiles most of platform/'s Windows side in full: lint checks
# the syntax of the rest.
./scripts/lint.sh --besides-cross-build
jobs=$(nproc)
cmake --preset release -DQM_WERROR=ON
cmake --build --preset release -j "$jobs"

# clang-tidy parses each source it checks again, seconds each; it runs in a process group of
# its own beside the rest, and is ended with it when a stage fails.
tidy_log=build/tidy.log
setsid --wait ./scripts/tidy.sh >"$tidy_log" 2>&1 &
tidy=$!
trap 'kill -- -"$tidy" 2>/dev/null || true' EXIT

ctest --preset release -j "$jobs"

# The Windows side, built with MinGW-w64, its tests run under Wine.
./scripts/windows_test.sh

cmake --preset sanitize -DQM_WERROR=ON
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

if [ "${CI:-}" = true ]; then
  targets=$(find fuzz -maxdepth 1 -name '*_fuzz.cpp' | wc -l)
  default_fuzz_seconds=$((60 * jobs / targets))
  [ "$default_fuzz_seconds" -le 60 ] || default_fuzz_seconds=60
  [ "$default_fuzz_seconds" -ge 20 ] || default_fuzz_seconds=20
else
  default_fuzz_seconds=10
fi
fuzz_seconds=${FUZZ_SECONDS:-$default_fuzz_seconds}
if [ "$fuzz_seconds" -gt 0 ]; then FUZZ_SECONDS=$fuzz_seconds ./scripts/fuzz.sh; fi

./scripts/package_test.sh

tidy_status=0
wait "$tidy" || tidy_status=$?
trap - EXIT
cat "$tidy_log"
[ "$tidy_status" -eq 0 ] || { echo "test: scripts/tidy.sh failed (status $tidy_status)" >&2; exit 1; }
