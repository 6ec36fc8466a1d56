// The Windows side of private_folder.cpp.
#include <cerrno>
#include <filesystem>
#include <random>

#include "platform/os/file_error.h"
#include "platform/os/private_folder_system.h"
#include "platform/os/windows_path.h"

namespace qm {

// Windows has no mkdtemp: a random name is tried until create_directory makes a new folder,
// which only the user's profile may read by the temporary folder's own permissions.
std::string makePrivateFolder(const std::string& prefix) {
  const std::filesystem::path parent = std::filesystem::temp_directory_path();
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = parent / (prefix + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) return utf8Of(candidate);
  }
  throwFileError("cannot create a private folder in", utf8Of(parent), EEXIST);
}

}  // namespace qm
