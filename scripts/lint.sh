#!/usr/bin/env bash
# Checks the tree without building it: every tracked C++ file formatted as .clang-format says
# (an error otherwise), shellcheck over scripts/ and bench/, and the Windows side of platform/
# compiled for syntax with the MinGW-w64 cross compiler. A checker that is not installed is
# skipped with a note, except under CI=true, where that is a failure: CI must run them all.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

# Notes a checker that is not installed: a failure under CI=true, a skip otherwise.
checker_missing() {
  if [ "${CI:-}" = true ]; then
    echo "lint: FAIL: $1 is not installed (scripts/setup.sh --tests installs it)" >&2
    status=1
  else
    echo "lint: $1 is not installed; skipped (scripts/setup.sh --tests installs it)"
  fi
}

if command -v clang-format >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror || status=1
else
  checker_missing clang-format
fi

if command -v shellcheck >/dev/null 2>&1; then
  shellcheck scripts/*.sh bench/*.sh .ci/run || status=1
else
  checker_missing shellcheck
fi

if command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  ./scripts/check_windows_sources.sh || status=1
else
  checker_missing x86_64-w64-mingw32-g++-posix
fi
exit "$status"
