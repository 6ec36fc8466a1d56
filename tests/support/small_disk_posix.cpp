// The POSIX side of small_disk.h (small_disk_windows.cpp is the Windows one).
#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>

#include "tests/support/cli_run.h"
#include "tests/support/read_watch.h"

#ifndef QM_CLI_PATH
#define QM_CLI_PATH "quillmore-cli"
#endif

namespace fs = std::filesystem;

namespace qm::test {

void fillDisk(const fs::path& folder, std::uintmax_t leave) {
  const std::uintmax_t free = fs::space(folder).available;
  if (free <= leave) return;
  const int filler = ::open((folder / "zz-filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (filler < 0) return;
  ::posix_fallocate(filler, 0, static_cast<off_t>(free - leave));
  ::close(filler);
}

std::optional<CliResult> runCliWhileTheDiskFills(const fs::path& disk, const fs::path& source,
                                                 const std::vector<std::string>& arguments,
                                                 const std::string& environment) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    CliResult result;
    {
      const ReadWatch watch(source, [&disk](const std::atomic<bool>&) { fillDisk(disk); });
      result = runCli(arguments, {}, environment);
    }
    if (result.status != 0) return result;
    for (const fs::directory_entry& entry : fs::directory_iterator(disk)) fs::remove_all(entry.path());
  }
  return std::nullopt;
}

SmallDisk::SmallDisk(std::size_t kilobytes, fs::path at) : path_(std::move(at)) {
  std::random_device seed;
  if (path_.empty()) path_ = fs::temp_directory_path() / ("quillmore-disk-" + std::to_string(seed()));
  fs::create_directories(path_);
  if (::geteuid() != 0) return;
  const std::string command = "mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k,mode=0777 tmpfs " +
                              shellQuote(path_.string()) + " 2>/dev/null";
  mounted_ = std::system(command.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  if (mounted_) {
    const std::string command = "umount " + shellQuote(path_.string());
    if (std::system(command.c_str()) != 0) return;  // leave the folder rather than delete a mount
  }
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string asNobodyPrefix() {
  if (::geteuid() != 0) return "";
  const std::string prefix = "setpriv --reuid=nobody --regid=nogroup --clear-groups --";
  // nobody must also be able to reach and run the built program from where it lies.
  const std::string probe = prefix + " " + shellQuote(QM_CLI_PATH) + " --version >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0 ? prefix : "";
}

}  // namespace qm::test
