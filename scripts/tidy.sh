#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the C++ sources a Linux build compiles (the
# Windows sides cannot be parsed here; scripts/check_windows_sources.sh checks them), and over the
# headers of this tree they include. The compile database is its own, in build/tidy: clang, every
# target (tests, benchmarks and fuzz targets included) and no precompiled headers, which
# clang-tidy cannot read when GCC made them. TIDY_JOBS files at a time (default: the processor
# count). Any finding fails it; each file's findings are in build/tidy/logs/.
#
# Which sources:
#   (none)        those changed since the last commit the whole tree was clean at, the one
#                 .tidy-baseline names (committed or not, and new files not yet added), and those
#                 that include a changed header, directly or through other headers. Every source
#                 when .clang-tidy changed, or when that commit is not in the history (a shallow
#                 clone). Record a new baseline (--record) after changing how clang-tidy is run.
#   --list        the sources it would check without any option, one a line; checks nothing.
#   --all         every source.
#   --record      every source, and when all are clean, the current commit into .tidy-baseline
#                 (the work tree must hold no change to a C++ file); commit the file after.
#   FILE...       only those.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tidy
jobs=${TIDY_JOBS:-$(nproc)}
baseline_file=.tidy-baseline

mode=changed
sources=()
case "${1:-}" in
  --all) mode=all ;;
  --list) mode=list ;;
  --record) mode=record ;;
  -*) echo "tidy: unknown option $1 (--list, --all, --record, or files)" >&2; exit 2 ;;
  '') ;;
  *) mode=named; sources=("$@") ;;
esac

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DQM_FUZZ=ON >/dev/null

# The tree's own sources in the database: not the ones the build generates (Qt's moc).
mapfile -t all_sources < <(sed -n 's|^ *"file": "'"$PWD"'/\(.*\)",\{0,1\}$|\1|p' "$build/compile_commands.json" |
  grep -v '^build/' | sort -u)
[ ${#all_sources[@]} -gt 0 ] || { echo "tidy: no sources in $build/compile_commands.json" >&2; exit 1; }

# The tracked C++ files that include one of the named headers (by their path from the root).
includers_of() {
  local patterns=() header
  for header in "$@"; do patterns+=(-e "#include \"$header\""); done
  git grep -l -F "${patterns[@]}" -- '*.cpp' '*.h' || true
}

# Prints the files changed since the baseline commit (committed or not, new ones included) and
# those that include a changed header, directly or through other headers. Fails, with the reason
# on stderr, where every source must be checked instead.
changed_files() {
  local baseline changed file
  baseline=$([ ! -f "$baseline_file" ] || tr -d '[:space:]' <"$baseline_file")
  if [ -z "$baseline" ] || ! git cat-file -e "$baseline^{commit}" 2>/dev/null; then
    echo "tidy: $baseline_file names no commit of this clone's history (${baseline:-no file})" >&2
    return 1
  fi
  changed=$( (git diff --name-only "$baseline" -- && git ls-files --others --exclude-standard) | sort -u)
  if grep -qx .clang-tidy <<<"$changed"; then
    echo "tidy: .clang-tidy changed since ${baseline:0:12}" >&2
    return 1
  fi
  local -A selected=() reached=()
  local frontier=() next=()
  while read -r file; do
    [ -n "$file" ] || continue
    selected[$file]=1
    [[ $file != *.h ]] || { reached[$file]=1; frontier+=("$file"); }
  done <<<"$changed"
  while [ ${#frontier[@]} -gt 0 ]; do
    next=()
    while read -r file; do
      [ -n "$file" ] || continue
      selected[$file]=1
      if [[ $file == *.h && -z ${reached[$file]:-} ]]; then
        reached[$file]=1
        next+=("$file")
      fi
    done < <(includers_of "${frontier[@]}")
    frontier=("${next[@]}")
  done
  [ ${#selected[@]} -eq 0 ] || printf '%s\n' "${!selected[@]}"
  echo "tidy: checking what changed since ${baseline:0:12} ($baseline_file) and what includes it;" \
    "scripts/tidy.sh --all checks every source" >&2
}

case $mode in
  all | record) sources=("${all_sources[@]}") ;;
  changed | list)
    if files=$(changed_files); then
      mapfile -t sources < <(comm -12 <(printf '%s\n' "${all_sources[@]}") <(sort -u <<<"$files"))
      if [ "$mode" = list ]; then
        [ ${#sources[@]} -eq 0 ] || printf '%s\n' "${sources[@]}"
        exit 0
      fi
      if [ ${#sources[@]} -eq 0 ]; then
        echo "tidy: no source a Linux build compiles changed, nor includes a changed header: nothing to check"
        exit 0
      fi
    else
      echo "tidy: checking every source" >&2
      sources=("${all_sources[@]}")
      if [ "$mode" = list ]; then printf '%s\n' "${sources[@]}"; exit 0; fi
    fi
    ;;
esac
if [ "$mode" = record ] && [ -n "$(git status --porcelain -- '*.cpp' '*.h' .clang-tidy)" ]; then
  echo "tidy: --record needs a work tree without changes to C++ files: commit them first" >&2
  exit 2
fi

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
echo "tidy: ${#sources[@]} of ${#all_sources[@]} files clean"
if [ "$mode" = record ]; then
  git rev-parse HEAD >"$baseline_file"
  echo "tidy: $baseline_file now names $(git rev-parse --short HEAD); commit it"
fi
