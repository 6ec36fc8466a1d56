// The organizer when a move crosses into another file system (a small tmpfs mounted as a
// category folder) and fails or races: nothing lost, nothing half-written, the failure told.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/files.h"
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

}  // namespace
}  // namespace qm::test
