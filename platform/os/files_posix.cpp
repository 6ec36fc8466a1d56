// The POSIX side of files.cpp.
#include "platform/os/files.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/os/file_error.h"
#include "platform/os/files_system.h"
#include "platform/os/move_by_copy.h"
#include "platform/os/utf8_path.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

[[noreturn]] void throwMoveError(int code, const std::string& from, const std::string& to) {
  throw FileError("cannot move", pathFromUtf8(from), pathFromUtf8(to),
                  std::error_code(code, std::generic_category()));
}

}  // namespace

std::string_view pathSeparators() { return "/"; }

bool nameKeptAsWritten(std::string_view) { return true; }

bool moveEntry(const std::string& from, const std::string& to) {
  // The flag makes the test for an entry at to and the rename one step in the kernel, which fails
  // with EEXIST when to is taken.
  if (::renameat2(AT_FDCWD, pathFromUtf8(from).c_str(), AT_FDCWD, pathFromUtf8(to).c_str(),
                  RENAME_NOREPLACE) == 0)
    return true;
  // Kept at once, since the calls below may change errno.
  const int code = errno;
  if (code == EXDEV) {
    moveByCopying(from, to);
    return false;
  }
  // EINVAL can come from a file system without support for the flag, ENOSYS from a kernel without
  // the call.
  if (code == EINVAL || code == ENOSYS) {
    // The file system cannot rename without replacing: test first, then rename.
    if (somethingAt(to)) throwMoveError(EEXIST, from, to);
    if (::rename(pathFromUtf8(from).c_str(), pathFromUtf8(to).c_str()) == 0) return true;
    throwMoveError(errno, from, to);
  }
  throwMoveError(code, from, to);
}

void renameReplacing(const std::string& from, const std::string& to) {
  // A target on another file system fails with EXDEV and is not copied as in moveEntry, so both
  // paths must be on the same one.
  if (::rename(pathFromUtf8(from).c_str(), pathFromUtf8(to).c_str()) != 0) throwMoveError(errno, from, to);
}

}  // namespace qm
