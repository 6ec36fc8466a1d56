// The Windows side of small_disk.h: Windows mounts no tmpfs and has no user nobody, so the
// cases that need them skip there before they fill a disk.
#include "tests/support/small_disk.h"

#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"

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

void fillDisk(const fs::path& folder, std::uintmax_t leave) {
  const std::uintmax_t free = fs::space(folder).available;
  if (free <= leave) return;
  writeFile(folder / "zz-filler", "");
  fs::resize_file(folder / "zz-filler", free - leave);
}

// Windows has no inotify to act on the source's first read: the run is never tried.
std::optional<CliResult> runCliWhileTheDiskFills(const fs::path&, const fs::path&,
                                                 const std::vector<std::string>&, const std::string&) {
  return std::nullopt;
}

NobodyCli nobodyCli() { return {"", {}, "needs the user nobody, which Windows has not"}; }

}  // namespace qm::test
