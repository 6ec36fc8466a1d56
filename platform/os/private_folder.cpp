#include "platform/os/private_folder.h"

#ifdef _WIN32
#include <random>

#include "platform/os/windows_path.h"
#else
#include <stdlib.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"

namespace qm {

namespace {

constexpr const char* kNamePrefix = "quillmore-";

#ifdef _WIN32
// Windows has no mkdtemp: a random name is tried until create_directory makes a new folder,
// which only the user's profile may read by the temporary folder's own permissions.
std::string makePrivateFolder() {
  const std::filesystem::path parent = std::filesystem::temp_directory_path();
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = parent / (kNamePrefix + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) return utf8Of(candidate);
  }
  throwFileError("cannot create a private folder in", utf8Of(parent), EEXIST);
}
#else
// mkdtemp makes the folder with mode 0700 under a name no one else holds.
std::string makePrivateFolder() {
  const char* variable = std::getenv("TMPDIR");
  const std::string parent = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  std::string name = parent + "/" + kNamePrefix + "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) throwFileError("cannot create a private folder in", parent, errno);
  return name;
}
#endif

}  // namespace

PrivateFolder::PrivateFolder() : path_(makePrivateFolder()) {}

PrivateFolder::~PrivateFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

}  // namespace qm
