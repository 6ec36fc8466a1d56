#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"

namespace qm::test {

// A real, nearly full disk for fault tests: a tmpfs of the given size mounted on a fresh
// folder, unmounted and removed at the end. mounted() is false where the test may not mount
// (not root, no mount rights in a container); the test then skips with a message. Given a
// folder at, the disk is mounted there instead (the folder is made if missing), so a folder
// under test can hold another file system.
class SmallDisk {
 public:
  explicit SmallDisk(std::size_t kilobytes, std::filesystem::path at = {});
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

// Plays another writer that fills the disk holding folder: a file "zz-filler" in folder takes
// all its free room but leave bytes.
void fillDisk(const std::filesystem::path& folder, std::uintmax_t leave = 0);

// Runs quillmore-cli with arguments while another writer fills the disk at disk once the file
// source is first read. The copy may outrun the writer (the run then completes); it is run
// again, on an empty disk, a few times, and nothing is returned when it outran it every time.
std::optional<CliResult> runCliWhileTheDiskFills(const std::filesystem::path& disk,
                                                 const std::filesystem::path& source,
                                                 const std::vector<std::string>& arguments,
                                                 const std::string& environment = {});

// The command prefix that runs a program as the unprivileged user nobody, or "" where that
// is not possible (not root, no setpriv, or nobody cannot run the built quillmore-cli).
std::string asNobodyPrefix();

}  // namespace qm::test
