// The organizer when a move crosses into another file system (a small tmpfs mounted as a
// category folder) and fails or races: nothing lost, nothing half-written, the failure told.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/as_nobody.h"
#include "tests/support/read_watch.h"
#include "tests/support/recording_host.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"
#include "tools/folder/organizer.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

constexpr const char* kNoMount = "needs root and the right to mount a small tmpfs";

// The names directly in folder, sorted; links are not followed (treeOf would resolve them).
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names = listNames(folder.string());
  std::sort(names.begin(), names.end());
  return names;
}

// True once a folder in folder (a copy, under whatever name) holds file.
bool copyHasReached(const fs::path& folder, const std::string& file) {
  std::error_code ignored;
  for (fs::directory_iterator entry(folder, ignored), end; !ignored && entry != end;
       entry.increment(ignored)) {
    if (fs::exists(entry->path() / file, ignored)) return true;
  }
  return false;
}

// A file written into a folder while that folder is being copied to the other file system
// (after its listing) stays in the source and is reported; a file written to meanwhile is
// found once, whole, on one side; everything else copied is moved.
TEST(OrganizerFaults, CrossDeviceMoveDeletesOnlyWhatItCopied) {
  TempDir dir;
  SmallDisk other(256 * 1024, dir.path() / "Other");
  if (!other.mounted()) GTEST_SKIP() << kNoMount;
  // A copied file appears only once complete, so the first of two big files to appear tells
  // that the folder was listed and that the other is still being copied.
  const std::string big(96u << 20, 'b');
  writeFile(dir.path() / "e" / "big1", big);
  writeFile(dir.path() / "e" / "big2", big);
  writeFile(dir.path() / "e" / "notes", "n");
  writeFile(dir.path() / "e" / "log", "log");
  std::atomic<bool> finished{false};
  bool wrote = false;
  std::thread downloader([&] {
    while (!finished && !copyHasReached(dir.path() / "Other", "big1") &&
           !copyHasReached(dir.path() / "Other", "big2")) {
    }
    std::ofstream late(dir.path() / "e" / "new-download.txt");
    std::ofstream log(dir.path() / "e" / "log", std::ios::app);
    wrote = late && (late << "new") && log && (log << "+more") && !finished;
  });
  RecordingHost host;

  directoryEdit(dir.str(), host);
  finished = true;
  downloader.join();

  if (!wrote) GTEST_SKIP() << "the move ended before the new file could be written";
  ASSERT_TRUE(fs::exists(dir.path() / "e" / "new-download.txt")) << "the new file is lost";
  EXPECT_EQ(readFile(dir.path() / "e" / "new-download.txt"), "new");
  // The log was copied before or after it grew: either it moved whole, or it stayed and its
  // outdated copy is gone.
  const bool logStayed = fs::exists(dir.path() / "e" / "log");
  const fs::path log = logStayed ? dir.path() / "e" / "log" : dir.path() / "Other" / "e" / "log";
  EXPECT_EQ(readFile(log), "log+more");
  std::vector<std::string> stayed{"new-download.txt"};
  std::vector<std::string> moved{"e/", "e/big1", "e/big2", "e/notes"};
  (logStayed ? stayed : moved).push_back(logStayed ? "log" : "e/log");
  std::sort(stayed.begin(), stayed.end());
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(treeOf(dir.path() / "e"), stayed);
  EXPECT_EQ(treeOf(dir.path() / "Other"), moved);
  EXPECT_TRUE(readFile(dir.path() / "Other" / "e" / "big1") == big);
  EXPECT_TRUE(readFile(dir.path() / "Other" / "e" / "big2") == big);
  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_NE(host.failures()[0].find(dir / "e/new-download.txt"), std::string::npos) << host.failures()[0];
  EXPECT_EQ(host.traces().back(), "didn't work ");
}

struct HalfWritten {
  const char* label;
  const char* entry;
  std::function<void(const fs::path&)> make;
};

// A move that fails part-way on the other file system leaves nothing there (no half-written
// entry, no temporary one), keeps the original whole, and fails the same way when run again.
TEST(OrganizerFaults, FailedMoveLeavesNothingHalfWritten) {
  const std::vector<HalfWritten> rows{
      {"a file larger than the disk", "big.bin",
       [](const fs::path& folder) { writeFile(folder / "big.bin", std::string(3u << 20, 'x')); }},
      {"a folder holding a pipe", "e",
       [](const fs::path& folder) {
         writeFile(folder / "e" / "a", "a");
         ASSERT_EQ(::mkfifo((folder / "e" / "pipe").c_str(), 0644), 0);
       }},
  };
  for (const HalfWritten& row : rows) {
    SCOPED_TRACE(row.label);
    TempDir dir;
    SmallDisk other(1024, dir.path() / "Other");
    if (!other.mounted()) GTEST_SKIP() << kNoMount;
    row.make(dir.path());
    const fs::path entry = dir.path() / row.entry;
    const auto snapshot = [&entry] {
      return fs::is_directory(entry) ? treeOf(entry) : std::vector<std::string>{readFile(entry)};
    };
    const std::vector<std::string> before = snapshot();

    for (int run = 0; run < 2; ++run) {
      RecordingHost host;
      directoryEdit(dir.str(), host);

      EXPECT_EQ(treeOf(dir.path() / "Other"), std::vector<std::string>{});
      EXPECT_TRUE(snapshot() == before);
      ASSERT_EQ(host.failures().size(), 1u);
      EXPECT_EQ(host.failures()[0].find("exists"), std::string::npos) << host.failures()[0];
      EXPECT_EQ(host.traces().back(), "didn't work ");
    }
  }
}

// Category entries that are links to folders stay and take the moves, one of them onto another
// file system; a link named like a category that leads to a file is moved like any entry.
TEST(OrganizerFaults, LinksToFoldersNamedLikeCategoriesAreTheCategoryFolders) {
  TempDir dir;
  SmallDisk archive(1024, dir.path() / "archive");
  if (!archive.mounted()) GTEST_SKIP() << kNoMount;
  const fs::path folder = dir.path() / "folder";
  writeFile(dir.path() / "photos" / "old.png", "old");
  writeFile(dir.path() / "film", "not a folder");
  writeFile(folder / "a.png", "a");
  writeFile(folder / "b.gif", "b");
  fs::create_directory_symlink("../archive", folder / "Other");
  fs::create_directory_symlink(dir.path() / "photos", folder / "Pictures");
  fs::create_symlink("../film", folder / "Videos");
  RecordingHost host;

  directoryEdit(folder.string(), host);

  EXPECT_TRUE(host.failures().empty()) << host.failures()[0];
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"Other", "Pictures", "Text_Files", "Videos"}));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder / "Videos")));
  EXPECT_EQ(fs::read_symlink(folder / "Other"), "../archive");
  EXPECT_EQ(fs::read_symlink(folder / "Pictures"), dir.path() / "photos");
  EXPECT_EQ(treeOf(dir.path() / "photos"), (std::vector<std::string>{"a.png", "old.png"}));
  EXPECT_EQ(namesIn(dir.path() / "archive"), (std::vector<std::string>{"Videos", "b.gif"}));
  EXPECT_EQ(readFile(dir.path() / "archive" / "b.gif"), "b");
  EXPECT_EQ(fs::read_symlink(dir.path() / "archive" / "Videos"), "../film");
  EXPECT_EQ(readFile(dir.path() / "film"), "not a folder");
}

// The hidden entries in folder (a move's copy and its record), sorted.
std::vector<std::string> hiddenIn(const fs::path& folder) {
  std::vector<std::string> hidden;
  for (const std::string& name : namesIn(folder)) {
    if (name.starts_with(".")) hidden.push_back(name);
  }
  return hidden;
}

// A move killed while it copies leaves its copy and the record naming it; the next run removes
// that copy before its own, so the move then fits on the disk and nothing hidden stays.
TEST(OrganizerFaults, TheCopyOfAKilledMoveIsRemovedByTheNextRun) {
  TempDir dir;
  SmallDisk other(100 * 1024, dir.path() / "Other");
  if (!other.mounted()) GTEST_SKIP() << kNoMount;
  for (const char* name : {"1", "2", "3", "4"})
    writeFile(dir.path() / "e" / name, std::string(20u << 20, 'x'));
  const std::vector<std::string> tree = treeOf(dir.path() / "e");
  const char* const arguments[] = {QM_CLI_PATH, "organize", dir.path().c_str(), nullptr};
  pid_t mover = 0;
  ASSERT_EQ(
      ::posix_spawn(&mover, QM_CLI_PATH, nullptr, nullptr, const_cast<char* const*>(arguments), environ), 0);
  // Killed once its copy holds a file whole, while it copies the next.
  bool copying = false;
  for (int look = 0; look < 20000 && !copying; ++look) {
    for (const std::string& name : hiddenIn(dir.path() / "Other")) {
      std::error_code ignored;
      copying =
          copying || (name.starts_with(".e.qm-") && !fs::is_empty(dir.path() / "Other" / name, ignored));
    }
    if (!copying) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(mover, SIGKILL);
  int status = 0;
  ::waitpid(mover, &status, 0);
  if (!copying || !WIFSIGNALED(status)) GTEST_SKIP() << "the move ended before it could be killed";
  ASSERT_EQ(hiddenIn(dir.path() / "Other").size(), 2u);

  RecordingHost host;
  directoryEdit(dir.str(), host);

  EXPECT_EQ(host.boxes(), std::vector<std::string>{"info: Organize Folder: Operation Completed"});
  EXPECT_EQ(hiddenIn(dir.path() / "Other"), std::vector<std::string>{});
  std::vector<std::string> moved{"e/"};
  for (const std::string& entry : tree) moved.push_back("e/" + entry);
  EXPECT_EQ(treeOf(dir.path() / "Other"), moved);
}

// As its user, not root: a move that fails on the other file system once it has copied
// read-only folders removes its whole copy all the same.
using OrganizerFaultsAsNobody = AsNobody;
TEST_F(OrganizerFaultsAsNobody, AFailedMoveRemovesItsReadOnlyFoldersToo) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  SmallDisk other(1024, dir.path() / "Other");
  if (!other.mounted()) GTEST_SKIP() << kNoMount;
  // Whatever the order, three fit and the fourth fills the disk.
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
    writeFile(dir.path() / "e" / name / "part", std::string(300u << 10, 'x'));
    fs::permissions(dir.path() / "e" / name, fs::perms(0555));
  }

  const CliResult result = run({"organize", dir.str()});

  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_EQ(treeOf(dir.path() / "Other"), std::vector<std::string>{}) << result.err;
  EXPECT_EQ(hiddenIn(dir.path() / "Other"), std::vector<std::string>{});
}

// As its user, not root: a file written to while it is moved stays where it was, and its
// outdated copy goes from the read-only folder it was copied into.
TEST_F(OrganizerFaultsAsNobody, TheOutdatedCopyOfAChangedFileGoesFromAReadOnlyFolder) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  SmallDisk other(64 * 1024, dir.path() / "Other");
  if (!other.mounted()) GTEST_SKIP() << kNoMount;
  const fs::path log = dir.path() / "e" / "closed" / "log";
  writeFile(log, std::string(32u << 20, 'l'));
  fs::permissions(dir.path() / "e", fs::perms::all);
  fs::permissions(log.parent_path(), fs::perms(0555));

  CliResult result;
  {
    const ReadWatch watch(log,
                          [&log](const std::atomic<bool>&) { std::ofstream(log, std::ios::app) << "+more"; });
    result = run({"organize", dir.str()});
  }

  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_NE(result.err.find(log.string() + " changed or appeared during the move"), std::string::npos)
      << result.err;
  EXPECT_EQ(fs::file_size(log), (32u << 20) + 5);
  EXPECT_EQ(treeOf(dir.path() / "Other"), (std::vector<std::string>{"e/", "e/closed/"}));
}

}  // namespace
}  // namespace qm::test
