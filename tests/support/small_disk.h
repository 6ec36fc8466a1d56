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

// How to run quillmore-cli as the unprivileged user nobody: the command prefix that switches to
// nobody, and the program. Where nobody cannot reach the build folder (a checkout under /root),
// the program is a copy of the built one, with the library and data folders it opens, in a
// temporary folder of the test process (hard links where the file system allows), removed when
// the process ends. Where nobody cannot run even that (not root, no setpriv), unavailable says
// why and the rest is empty.
struct NobodyCli {
  std::string prefix;
  std::filesystem::path program;
  std::string unavailable;
};
NobodyCli nobodyCli();

}  // namespace qm::test
