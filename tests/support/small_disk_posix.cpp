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
#include "tests/support/temp_dir.h"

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

namespace {

constexpr const char* kAsNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups --";

// Whether nobody may read program and run it: running alone is not enough, since it opens the
// files beside it too.
bool nobodyRuns(const fs::path& program) {
  const std::string probe = std::string(kAsNobody) + " sh -c 'test -r \"$1\" && \"$1\" --version' sh " +
                            shellQuote(program.string()) + " >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// from (a file or a folder with everything in it) at to, as hard links, or copied where the file
// system cannot link them.
void linkOrCopy(const fs::path& from, const fs::path& to) {
  std::error_code notLinked;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, notLinked);
  if (!notLinked) return;
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// The built program in folder as the build folder lays it out (bin/, and the lib/ and share/ it
// finds from there), folder opened to everyone; the copy's program.
fs::path copyOfTheProgram(const fs::path& folder) {
  const fs::path built = QM_CLI_PATH;
  const fs::path build = built.parent_path().parent_path();
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(folder / "bin", build / "bin");
  linkOrCopy(built, folder / "bin" / built.filename());
  for (const char* part : {"lib", "share"})
    if (fs::exists(build / part)) linkOrCopy(build / part, folder / part);
  return folder / "bin" / built.filename();
}

}  // namespace

NobodyCli nobodyCli() {
  if (::geteuid() != 0) return {"", {}, "needs root, to become nobody"};
  if (nobodyRuns(QM_CLI_PATH)) return {kAsNobody, QM_CLI_PATH, ""};
  static const TempDir copyFolder;
  static const fs::path copy = copyOfTheProgram(copyFolder.path());
  if (nobodyRuns(copy)) return {kAsNobody, copy, ""};
  return {"",
          {},
          "needs setpriv, and a quillmore-cli that nobody may run: neither " QM_CLI_PATH " nor its copy " +
              copy.string()};
}

}  // namespace qm::test
