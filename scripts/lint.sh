#!/usr/bin/env bash
# Checks the tree without building it: the layers by what each C++ file includes, every tracked
# C++ file formatted as .clang-format says (an error otherwise), every path of the product code
# made from text (and text from a path) through platform/os/utf8_path.h, shellcheck over scripts/
# and bench/, and the Windows side of platform/ compiled for syntax with the MinGW-w64 cross
# compiler. A checker that is not installed is skipped with a note, except under CI=true, where
# that is a failure: CI must run them all. --besides-cross-build leaves out of the Windows check
# the sources the Windows cross build compiles in full (scripts/check_windows_sources.sh), for
# scripts/test.sh, which builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
windows_check=()
case "${1:-}" in
  --besides-cross-build) windows_check=(--besides-cross-build) ;;
  '') ;;
  *) echo "lint: unknown option $1 (--besides-cross-build)" >&2; exit 2 ;;
esac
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

# The layers, by what each C++ file includes: in tools/ only the pages (*_page.*) include Qt or
# shell/ headers; platform/ includes neither, nor tools/. New files count once they are not
# ignored, whether tracked or not.
qt_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]|q[a-z0-9_]*\.h[>"])'
shell_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]shell/'
tools_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]tools/'
# Prints every include in the named files that matches the pattern, with a reason; fails if any.
forbidden_includes() {
  local reason=$1 pattern=$2
  shift 2
  if git grep --untracked -n -E "$pattern" -- "$@"; then
    echo "lint: FAIL: $reason" >&2
    return 1
  fi
}
tools_code=('tools/*.cpp' 'tools/*.h' ':!tools/*_page.cpp' ':!tools/*_page.h')
platform_code=('platform/*.cpp' 'platform/*.h')
forbidden_includes "only the *_page.* files of tools/ may include Qt" "$qt_header" "${tools_code[@]}" || status=1
forbidden_includes "only the *_page.* files of tools/ may include shell/" "$shell_header" "${tools_code[@]}" || status=1
forbidden_includes "platform/ may not include Qt" "$qt_header" "${platform_code[@]}" || status=1
forbidden_includes "platform/ may not include shell/ or tools/" "$shell_header|$tools_header" \
  "${platform_code[@]}" || status=1

if command -v clang-format >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror || status=1
else
  checker_missing clang-format
fi

# The product code's paths made from text, and texts made from paths, without pathFromUtf8,
# utf8FromPath or libraryPath (platform/os/utf8_path.h): a bare std::filesystem::path(text),
# fs::path{text} or `fs::path p = text`, a std::filesystem call or a stream given text, text
# given to a system call or a library as a path by its c_str(), a path's .string(),
# .u8string() or .native(), `text = path` (scripts/path_conversions.awk). Each exception names
# its file and the code it allows, so that a new conversion in the same file is still found.
path_conversion_exceptions=(
  # Names as the system gives them, already in its own form: bytes on POSIX, UTF-16 on Windows.
  'platform/os/folder_entries_posix.cpp|std::filesystem::path(entry->d_name)'
  'platform/os/folder_entries_windows.cpp|fs::path(name)'
  'platform/os/executable_path_windows.cpp|std::filesystem::path(buffer.substr(0, length))'
  'platform/os/move_journal_posix.cpp|std::filesystem::path(state)'
  'platform/os/move_journal_posix.cpp|std::filesystem::path(home)'
  'platform/os/move_journal_windows.cpp|std::filesystem::path(local)'
  'platform/os/private_folder_posix.cpp|std::filesystem::path(parent)'
  'platform/os/private_folder_posix.cpp|std::filesystem::path(name)'
  # Qt names a file by UTF-8 bytes on POSIX whatever the locale; its UTF-16 makes those bytes.
  'shell/rows.cpp|std::filesystem::path(chosen_->toStdU16String())'
  # Compares two paths' own bytes; no text is made.
  'platform/os/move_by_copy.cpp|path.native().compare(0, folder.native().size(), folder.native())'
  # A library's soname, which the loader looks up: not a path.
  'platform/os/shared_module_posix.cpp|dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD)'
)
path_conversion_allowed() {
  local finding=$1 exception
  for exception in "${path_conversion_exceptions[@]}"; do
    [[ $finding == "${exception%%|*}:"* && $finding == *"${exception#*|}"* ]] && return 0
  done
  return 1
}
while IFS= read -r file; do
  header=${file%.cpp}
  header=${header%_posix}
  header=${header%_windows}.h
  sources=("$file" "$file")
  [[ $file == *.cpp && -f $header ]] && sources=("$header" "${sources[@]}")
  while IFS= read -r finding; do
    path_conversion_allowed "$finding" && continue
    echo "lint: $finding" >&2
    status=1
  done < <(awk -v passes="${#sources[@]}" -f scripts/path_conversions.awk "${sources[@]}" || true)
done < <(git ls-files 'platform/*.cpp' 'platform/*.h' 'tools/*.cpp' 'tools/*.h' 'shell/*.cpp' 'shell/*.h' \
  'cli/*.cpp' 'cli/*.h' main.cpp cli.cpp | grep -v '^platform/os/utf8_path')

if command -v shellcheck >/dev/null 2>&1; then
  shellcheck scripts/*.sh bench/*.sh .ci/run || status=1
else
  checker_missing shellcheck
fi

if command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  ./scripts/check_windows_sources.sh "${windows_check[@]}" || status=1
else
  checker_missing x86_64-w64-mingw32-g++-posix
fi
exit "$status"
