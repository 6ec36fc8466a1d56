// The Windows side of files.cpp.
#include "platform/os/files.h"

#include <windows.h>

#include <system_error>

#include "platform/os/file_error.h"
#include "platform/os/files_system.h"
#include "platform/os/move_by_copy.h"
#include "platform/os/utf8_path.h"

namespace qm {

std::string_view pathSeparators() { return "/\\"; }

// "." and ".." are steps, not names, and stay as they are.
bool nameKeptAsWritten(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return true;
  return name.back() != '.' && name.back() != ' ';
}

// Without MOVEFILE_REPLACE_EXISTING Windows never replaces an entry at to. Across volumes it
// moves no folder, so the copying move moves everything there.
bool moveEntry(const std::string& from, const std::string& to) {
  if (::MoveFileExW(pathFromUtf8(from).c_str(), pathFromUtf8(to).c_str(), 0)) return true;
  const DWORD code = ::GetLastError();
  if (code == ERROR_NOT_SAME_DEVICE) {
    moveByCopying(from, to);
    return false;
  }
  throw FileError("cannot move", pathFromUtf8(from), pathFromUtf8(to),
                  std::error_code(static_cast<int>(code), std::system_category()));
}

void renameReplacing(const std::string& from, const std::string& to) {
  if (::MoveFileExW(pathFromUtf8(from).c_str(), pathFromUtf8(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return;
  throw FileError("cannot move", pathFromUtf8(from), pathFromUtf8(to),
                  std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
}

}  // namespace qm
