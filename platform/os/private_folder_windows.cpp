// The Windows side of private_folder.cpp.
#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/os/file_error.h"
#include "platform/os/files.h"
#include "platform/os/private_folder_system.h"
#include "platform/os/utf8_path.h"

namespace qm {

// Windows has no mkdtemp: random names are tried until create_directory makes a new folder,
// which only the user's profile may read by the temporary folder's own permissions.
std::string makePrivateFolder(const std::string& prefix) {
  const std::filesystem::path parent = std::filesystem::temp_directory_path();
  const std::optional<std::string> made =
      claimRandomName(utf8FromPath(parent / pathFromUtf8(prefix)), [](const std::string& candidate) {
        return std::filesystem::create_directory(pathFromUtf8(candidate));
      });
  if (!made) throwFileError("cannot create a private folder in", utf8FromPath(parent), EEXIST);
  return *made;
}

}  // namespace qm
