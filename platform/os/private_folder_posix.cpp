// The POSIX side of private_folder.cpp.
#include <stdlib.h>

#include <cerrno>
#include <cstdlib>

#include "platform/os/file_error.h"
#include "platform/os/private_folder_system.h"
#include "platform/os/utf8_path.h"

namespace qm {

// mkdtemp makes the folder with mode 0700 under a name no one else holds.
std::string makePrivateFolder(const std::string& prefix) {
  const char* variable = std::getenv("TMPDIR");
  const std::string parent = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  std::string name = parent + "/" + prefix + "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr)
    throwFileError("cannot create a private folder in", utf8FromPath(std::filesystem::path(parent)), errno);
  return utf8FromPath(std::filesystem::path(name));
}

}  // namespace qm
