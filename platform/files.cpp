#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_path.h"
#else
#include <fcntl.h>
#include <stdio.h>
#endif

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/file_copy.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

[[noreturn]] void throwMoveError(int code, const std::string& from, const std::string& to) {
  throw fs::filesystem_error("cannot move", fs::path(from), fs::path(to),
                             std::error_code(code, std::generic_category()));
}

// Copies the entry as a rename would have left it: a link as a link, a file with its bytes,
// permission bits and times, a folder with everything below it, its permission bits and its
// modification time. Anything else is refused.
void copyAsMoved(const fs::path& from, const fs::path& to) {
  const fs::file_status status = fs::symlink_status(from);
  if (fs::is_symlink(status)) {
    fs::copy_symlink(from, to);
  } else if (fs::is_regular_file(status)) {
    copyRegularFile(from.string(), to.string());
  } else if (fs::is_directory(status)) {
    fs::create_directory(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
      copyAsMoved(entry.path(), to / entry.path().filename());
    }
    // Set once the folder is filled, so a read-only folder still takes its entries.
    fs::permissions(to, status.permissions());
    fs::last_write_time(to, fs::last_write_time(from));
  } else {
    throwMoveError(ENOTSUP, from.string(), to.string());
  }
}

// Copies the whole entry to a path that must not exist yet, then deletes the original.
// The original is removed only after the copy has completed without error.
void copyThenDelete(const std::string& from, const std::string& to) {
  if (somethingAt(to)) throwMoveError(EEXIST, from, to);
  copyAsMoved(fs::path(from), fs::path(to));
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

#ifdef _WIN32
// Without MOVEFILE_REPLACE_EXISTING Windows never replaces an entry at to. Across volumes it
// moves no folder, so the portable copy-then-delete moves everything there.
void moveEntry(const std::string& from, const std::string& to) {
  if (::MoveFileExW(windowsPath(from).c_str(), windowsPath(to).c_str(), 0)) return;
  const DWORD code = ::GetLastError();
  if (code == ERROR_NOT_SAME_DEVICE) {
    copyThenDelete(from, to);
    return;
  }
  throw fs::filesystem_error("cannot move", windowsPath(from), windowsPath(to),
                             std::error_code(static_cast<int>(code), std::system_category()));
}
#else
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
#endif

}  // namespace qm
