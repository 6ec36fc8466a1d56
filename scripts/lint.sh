#!/usr/bin/env bash
# Checks the tree without building it: every tracked C++ file formatted as .clang-format says
# (an error otherwise), shellcheck over scripts/ and bench/ where shellcheck is installed, and
# the Windows side of platform/ compiled for syntax (skipped without the cross compiler).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror || status=1

if command -v shellcheck >/dev/null 2>&1; then
  shellcheck scripts/*.sh bench/*.sh || status=1
else
  echo "lint: shellcheck is not installed; skipped"
fi

./scripts/check_windows_sources.sh || status=1
exit "$status"
