#!/usr/bin/env bash
# Compiles the Windows side of platform/ for syntax with the MinGW-w64 cross compiler: every
# platform/*/*.cpp that has Windows code. Installs nothing, runs nothing; skips when the cross
# compiler is absent. The library headers (ICU, tesseract) come from the system's include
# folder, searched after the cross compiler's own so its C library wins.
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "check_windows_sources: $compiler is not installed; skipped"
  exit 0
fi
status=0
# os/tree_copy.cpp has no Windows code of its own but is built on Windows over folder_entries.h.
for source in $(grep -l '_WIN32' platform/*/*.cpp) platform/*/*_windows.cpp platform/os/tree_copy.cpp; do
  if "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -D_WIN32 -DWIN32_LEAN_AND_MEAN -DNOMINMAX -I. \
      -idirafter /usr/include "$source"; then
    echo "ok      $source"
  else
    echo "FAILED  $source"
    status=1
  fi
done
exit "$status"
