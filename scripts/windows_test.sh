#!/usr/bin/env bash
# Builds the Windows cross build (the windows-cross preset: MinGW-w64, cmake/windows_cross.cmake)
# and runs its tests as Windows executables under Wine, each test executable in a fresh Wine
# prefix of its own (scripts/wine_run.sh). scripts/setup.sh installs the cross compiler, Wine and
# GoogleTest's source.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing+=(g++-mingw-w64-x86-64-posix)
command -v x86_64-w64-mingw32-windres >/dev/null 2>&1 || missing+=(binutils-mingw-w64-x86-64)
command -v wine >/dev/null 2>&1 || [ -x /usr/lib/wine/wine64 ] || missing+=(wine wine64)
[ -f /usr/src/googletest/googletest/src/gtest-all.cc ] || missing+=(googletest)
if [ ${#missing[@]} -gt 0 ]; then
  echo "windows_test: missing ${missing[*]}; scripts/setup.sh installs them" >&2
  exit 1
fi
jobs=$(nproc)
cmake --preset windows-cross -DQM_WERROR=ON
cmake --build --preset windows-cross -j "$jobs"
ctest --preset windows-cross -j "$jobs"
