/*
 * Mounts a size-limited tmpfs on a folder through the shell and takes it down again on
 * destruction, and finds the command prefix for running the program as nobody. Both need root and
 * report its absence through their result, not an exception.
 */
#include "tests/support/small_disk.h"

#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>

#include "tests/support/cli_run.h"

#ifndef QM_CLI_PATH
#define QM_CLI_PATH "quillmore-cli"
#endif

namespace fs = std::filesystem;

namespace qm::test {

SmallDisk::SmallDisk(std::size_t kilobytes, fs::path at) : path_(std::move(at)) {
  std::random_device seed;
  if (path_.empty()) path_ = fs::temp_directory_path() / ("quillmore-disk-" + std::to_string(seed()));
  fs::create_directories(path_);
  // Without root the folder still exists, but as a plain one with no size limit.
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
  // Once unmounted, only the mount point is left. If nothing was mounted, this deletes the
  // folder's contents too, even for a folder given as at.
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
