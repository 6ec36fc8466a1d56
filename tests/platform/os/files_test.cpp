#include "platform/os/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// A fresh folder in /dev/shm, which is another file system than the temporary folder on most
// machines, removed with everything in it.
class OtherFileSystem {
 public:
  OtherFileSystem() {
    std::string pattern = "/dev/shm/quillmore-test-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~OtherFileSystem() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

bool sameDevice(const fs::path& one, const fs::path& two) {
  struct stat a, b;
  return ::stat(one.c_str(), &a) == 0 && ::stat(two.c_str(), &b) == 0 && a.st_dev == b.st_dev;
}

TEST(MoveEntry, AcrossFileSystemsKeepsModesTimesAndLinks) {
  TempDir here;
  OtherFileSystem there;
  if (there.path().empty() || sameDevice(here.path(), there.path()))
    GTEST_SKIP() << "needs /dev/shm on a file system of its own";
  const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  const fs::path folder = there.path() / "e";
  writeFile(folder / "inner" / "notes.txt", "kept");
  fs::permissions(folder / "inner" / "notes.txt", fs::perms(0640));
  fs::last_write_time(folder / "inner" / "notes.txt", old);
  fs::create_symlink("inner/notes.txt", folder / "link");
  writeFile(there.path() / "single.txt", "one");
  fs::last_write_time(there.path() / "single.txt", old);
  fs::last_write_time(folder / "inner", old);

  moveEntry((there.path() / "e").string(), here / "e");
  moveEntry((there.path() / "single.txt").string(), here / "single.txt");

  EXPECT_FALSE(fs::exists(there.path() / "e"));
  EXPECT_FALSE(fs::exists(there.path() / "single.txt"));
  EXPECT_EQ(readFile(here.path() / "e" / "inner" / "notes.txt"), "kept");
  EXPECT_EQ(fs::status(here.path() / "e" / "inner" / "notes.txt").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::last_write_time(here.path() / "e" / "inner" / "notes.txt"), old);
  EXPECT_EQ(fs::last_write_time(here.path() / "e" / "inner"), old);
  EXPECT_EQ(fs::last_write_time(here.path() / "single.txt"), old);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(here.path() / "e" / "link")));
  EXPECT_EQ(fs::read_symlink(here.path() / "e" / "link"), "inner/notes.txt");
}

TEST(MoveEntry, AcrossFileSystemsNeverReplaces) {
  TempDir here;
  OtherFileSystem there;
  if (there.path().empty() || sameDevice(here.path(), there.path()))
    GTEST_SKIP() << "needs /dev/shm on a file system of its own";
  writeFile(there.path() / "b.JPG", "new");
  writeFile(here.path() / "b.JPG", "old");
  EXPECT_THROW(moveEntry((there.path() / "b.JPG").string(), here / "b.JPG"), fs::filesystem_error);
  EXPECT_EQ(readFile(here.path() / "b.JPG"), "old");
  EXPECT_EQ(readFile(there.path() / "b.JPG"), "new");
}

}  // namespace
}  // namespace qm
