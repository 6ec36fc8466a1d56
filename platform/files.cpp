#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace qm {

namespace {

[[noreturn]] void throwMoveError(int code, const std::string& from, const std::string& to) {
  throw fs::filesystem_error("cannot move", fs::path(from), fs::path(to),
                             std::error_code(code, std::generic_category()));
}

// Copies the whole entry to a path that must not exist yet, then deletes the original.
// The original is removed only after the copy has completed without error.
void copyThenDelete(const std::string& from, const std::string& to) {
  if (somethingAt(to)) throwMoveError(EEXIST, from, to);
  const fs::file_status status = fs::symlink_status(fs::path(from));
  if (fs::is_directory(status)) {
    fs::copy(fs::path(from), fs::path(to), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  } else if (fs::is_symlink(status)) {
    fs::copy_symlink(fs::path(from), fs::path(to));
  } else {
    fs::copy_file(fs::path(from), fs::path(to));
  }
  fs::remove_all(fs::path(from));
}

}  // namespace

std::vector<std::string> listNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder))) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

bool somethingAt(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(fs::path(path), ignored));
}

void moveEntry(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  const int code = errno;
  if (code == EXDEV) {
    copyThenDelete(from, to);
    return;
  }
  if (code == EINVAL || code == ENOSYS) {
    // The file system cannot rename without replacing: test first, then rename.
    if (somethingAt(to)) throwMoveError(EEXIST, from, to);
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    throwMoveError(errno, from, to);
  }
  throwMoveError(code, from, to);
}

}  // namespace qm
