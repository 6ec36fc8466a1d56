// The Windows side of small_disk.h: Windows mounts no tmpfs and has no user nobody, so the
// cases that need them skip there.
#include "tests/support/small_disk.h"

#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace qm::test {

SmallDisk::SmallDisk(std::size_t, fs::path at) : path_(std::move(at)) {
  std::random_device seed;
  if (path_.empty()) path_ = fs::temp_directory_path() / ("quillmore-disk-" + std::to_string(seed()));
  fs::create_directories(path_);
}

SmallDisk::~SmallDisk() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string asNobodyPrefix() { return ""; }

}  // namespace qm::test
