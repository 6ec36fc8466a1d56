// The Windows side of open_folder.h; the POSIX one is in open_folder_posix.cpp. The folder is not
// held by a handle here (folder_ stays empty): each step joins its name to the folder's path.
#include "platform/os/open_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/os/file_error.h"
#include "platform/os/files.h"
#include "platform/os/folder_entries.h"
#include "platform/os/utf8_path.h"

namespace fs = std::filesystem;

namespace qm {

OpenFolder::OpenFolder(const std::string& path) : path_(path) {
  std::error_code error;
  if (!fs::is_directory(pathFromUtf8(path), error))
    throw FileError("cannot open folder", pathFromUtf8(path),
                    error ? error : std::make_error_code(std::errc::not_a_directory));
}

bool OpenFolder::holdsFolder(const std::string& name) const {
  std::error_code ignored;
  return fs::is_directory(pathFromUtf8(childOf(path_, name)), ignored);
}

std::optional<EntryIdentity> OpenFolder::identityOf(const std::string& name) const {
  return identityAt(childOf(path_, name));
}

bool OpenFolder::makeFolderUnlessTaken(const std::string& name) const {
  const fs::path path = pathFromUtf8(childOf(path_, name));
  std::error_code error;
  const bool made = fs::create_directory(path, error);
  if (!error || error == std::errc::file_exists) return made;
  throw FileError("cannot create folder", path, error);
}

bool OpenFolder::moveInto(const std::string& name, const std::string& into) const {
  moveEntry(childOf(path_, name), childOf(childOf(path_, into), name));
  return false;
}

}  // namespace qm
