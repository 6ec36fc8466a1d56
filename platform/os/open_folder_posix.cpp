// The POSIX side of open_folder.h; the Windows one is in open_folder_windows.cpp.
#include "platform/os/open_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/os/entry_identity_system.h"
#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"
#include "platform/os/files.h"
#include "platform/os/utf8_path.h"

namespace qm {

OpenFolder::OpenFolder(const std::string& path)
    : path_(path), folder_(::open(pathFromUtf8(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  // The descriptor stays on this folder even if it is renamed later; path_ serves the error
  // messages and the fallback in moveInto.
  if (folder_.get() < 0) throwFileError("cannot open folder", path, errno);
}

bool OpenFolder::holdsFolder(const std::string& name) const {
  struct stat status;
  // Flag 0 follows links, so a link to a folder counts. A dangling link or any other failure gives
  // false.
  return ::fstatat(folder_.get(), pathFromUtf8(name).c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode);
}

std::optional<EntryIdentity> OpenFolder::identityOf(const std::string& name) const {
  return native::identityAt(folder_.get(), name);
}

bool OpenFolder::makeFolderUnlessTaken(const std::string& name) const {
  // Trying first and reading EEXIST afterwards leaves no gap between a check and the creation. The
  // umask narrows 0777.
  if (::mkdirat(folder_.get(), pathFromUtf8(name).c_str(), 0777) == 0) return true;
  if (errno == EEXIST) return false;
  throwFileError("cannot create folder", path_ + "/" + name, errno);
}

bool OpenFolder::moveInto(const std::string& name, const std::string& into) const {
  // The target stays relative to the open folder: "a.txt" into "docs" becomes "docs/a.txt".
  const std::string target = into + "/" + name;
  // RENAME_NOREPLACE has the kernel check and rename in one step, so a target that appears
  // meanwhile is not overwritten.
  if (::renameat2(folder_.get(), pathFromUtf8(name).c_str(), folder_.get(), pathFromUtf8(target).c_str(),
                  RENAME_NOREPLACE) == 0)
    return true;
  const int code = errno;
  // Across file systems, or where the file system cannot rename without replacing, the path
  // move does what it takes.
  if (code == EXDEV || code == EINVAL || code == ENOSYS) {
    // moveEntry takes whole paths, not the descriptor, so path_ is put in front of both names.
    moveEntry(path_ + "/" + name, path_ + "/" + target);
    return false;
  }
  // Every other failure ends here, EEXIST for a taken target included.
  throw FileError("cannot move", pathFromUtf8(path_ + "/" + name), pathFromUtf8(path_ + "/" + target),
                  std::error_code(code, std::generic_category()));
}

}  // namespace qm
