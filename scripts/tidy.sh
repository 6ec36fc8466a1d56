#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every C++ source a Linux build compiles
# (the Windows sides cannot be parsed here; scripts/check_windows_sources.sh checks them), and
# over the headers of this tree they include. The compile database is its own, in build/tidy:
# clang, every target (tests, benchmarks and fuzz targets included) and no precompiled headers,
# which clang-tidy cannot read when GCC made them. TIDY_JOBS files at a time (default: the
# processor count). Name files as arguments to check only those. Any finding fails it; each
# file's findings are in build/tidy/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tidy
jobs=${TIDY_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DQM_FUZZ=ON >/dev/null

sources=("$@")
if [ ${#sources[@]} -eq 0 ]; then
  # The tree's own sources in the database: not the ones the build generates (Qt's moc).
  mapfile -t sources < <(sed -n 's|^ *"file": "'"$PWD"'/\(.*\)",\{0,1\}$|\1|p' "$build/compile_commands.json" |
    grep -v '^build/' | sort -u)
fi
[ ${#sources[@]} -gt 0 ] || { echo "tidy: no sources in $build/compile_commands.json" >&2; exit 1; }

logs=$build/logs
rm -rf "$logs"
mkdir -p "$logs"
export build logs
# Checks one source, its findings in logs/ (a file with / turned into _); prints its name when it fails.
# shellcheck disable=SC2016 # the quoted script expands its own $1 and the exported variables
check_one='
  log=$logs/$(printf %s "$1" | tr / _).log
  clang-tidy -p "$build" --quiet --header-filter="^$PWD/(cli|platform|tools|shell|tests|bench|fuzz)/" "$1" \
    >"$log" 2>&1 || echo "$1"
'
failed=$(printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$jobs" bash -c "$check_one" tidy)
if [ -n "$failed" ]; then
  for source in $failed; do
    echo "--- $source"
    grep -v -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed ' -e '^Use -header-filter' \
      "$logs/$(printf %s "$source" | tr / _).log"
  done
  echo "tidy: FAIL: clang-tidy found something in $(wc -w <<<"$failed") of ${#sources[@]} files" >&2
  exit 1
fi
echo "tidy: ${#sources[@]} files clean"
