#!/usr/bin/env bash
# Compiles for syntax, with the MinGW-w64 cross compiler, every source of platform/ that a
# Windows build builds: each platform/*/*.cpp but the POSIX sides (*_posix.cpp). Installs
# nothing, runs nothing; skips when the cross compiler is absent. The library headers come from
# the system's include folders, searched after the cross compiler's own so its C library wins.
# With --besides-cross-build, only the sources the Windows cross build (cmake/windows_cross.cmake)
# leaves out: scripts/test.sh compiles the others in full in that build (scripts/windows_test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=x86_64-w64-mingw32-g++-posix
cross_built=()
case "${1:-}" in
  --besides-cross-build)
    # shellcheck disable=SC2016 # ${QM_PLATFORM} is CMake's, matched literally
    mapfile -t cross_built < <(sed -n 's|.*\${QM_PLATFORM}/\([a-z0-9_/]*\.cpp\).*|platform/\1|p' cmake/windows_cross.cmake)
    [ ${#cross_built[@]} -gt 0 ] || { echo "check_windows_sources: no platform/ source in cmake/windows_cross.cmake" >&2; exit 1; }
    ;;
  '') ;;
  *) echo "check_windows_sources: unknown option $1 (--besides-cross-build)" >&2; exit 2 ;;
esac
if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "check_windows_sources: $compiler is not installed; skipped"
  exit 0
fi
# The folders of the libraries whose headers sit outside /usr/include itself (glib's for
# libvips), also searched after the cross compiler's own. A folder of the Linux C library's
# headers (one with sys/ in it) stays out of sight, or the cross compiler's C++ library would
# take them for its own: libcurl's headers in the multiarch folder are reached through a link.
links=$(mktemp -d)
trap 'rm -rf "$links"' EXIT
library_folders=(-idirafter "$links")
if command -v pkg-config >/dev/null 2>&1; then
  for flag in $(pkg-config --cflags-only-I vips-cpp libcurl 2>/dev/null); do
    folder=${flag#-I}
    [[ -d $folder/sys ]] || library_folders+=(-idirafter "$folder")
  done
  curl_folder=$(pkg-config --variable=includedir libcurl 2>/dev/null)/curl
  if [[ -d $curl_folder ]]; then ln -s "$curl_folder" "$links/curl"; fi
fi
# The system's glib is configured for Linux, and its headers then name uid_t, which Windows lacks.
glib_on_windows=(-Duid_t=unsigned)
# One source at a time is minutes on two processors: as many at once as there are processors,
# each source's outcome written to a file of its own and printed in the sources' order.
check_one() {
  if "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion \
      -D_WIN32 -DWIN32_LEAN_AND_MEAN -DNOMINMAX \
      "${glib_on_windows[@]}" -I. -idirafter /usr/include "${library_folders[@]}" "$1" 2>&1; then
    echo "ok      $1"
  else
    echo "FAILED  $1"
    return 1
  fi
}
outcomes=$links/outcomes
mkdir "$outcomes"
sources=()
for source in platform/*/*.cpp; do
  [[ $source == *_posix.cpp || " ${cross_built[*]} " == *" $source "* ]] || sources+=("$source")
done
status=0
running=0
for source in "${sources[@]}"; do
  check_one "$source" >"$outcomes/${source//\//_}" &
  running=$((running + 1))
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for source in "${sources[@]}"; do cat "$outcomes/${source//\//_}"; done
exit "$status"
