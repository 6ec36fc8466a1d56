#include "platform/os/files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/move_by_copy.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_skips.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

#ifndef _WIN32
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
#endif

// On one file system the entry is renamed, and the move says so: it is still the same entry.
TEST(MoveEntry, OnOneFileSystemRenamesAndSaysSo) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", "one");
  fs::create_directory(dir.path() / "sub");

  EXPECT_TRUE(moveEntry((dir.path() / "a.txt").string(), (dir.path() / "sub" / "a.txt").string()));

  EXPECT_FALSE(fs::exists(dir.path() / "a.txt"));
  EXPECT_EQ(readFile(dir.path() / "sub" / "a.txt"), "one");
}

TEST(MoveEntry, AcrossFileSystemsKeepsModesTimesAndLinks) {
#ifdef _WIN32
  GTEST_SKIP() << kNoOtherFileSystemOnWindows;
#else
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

  EXPECT_FALSE(moveEntry((there.path() / "e").string(), here / "e")) << "told a copy for a rename";
  EXPECT_FALSE(moveEntry((there.path() / "single.txt").string(), here / "single.txt"))
      << "told a copy for a rename";

  EXPECT_FALSE(fs::exists(there.path() / "e"));
  EXPECT_FALSE(fs::exists(there.path() / "single.txt"));
  EXPECT_EQ(readFile(here.path() / "e" / "inner" / "notes.txt"), "kept");
  EXPECT_EQ(fs::status(here.path() / "e" / "inner" / "notes.txt").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::last_write_time(here.path() / "e" / "inner" / "notes.txt"), old);
  EXPECT_EQ(fs::last_write_time(here.path() / "e" / "inner"), old);
  EXPECT_EQ(fs::last_write_time(here.path() / "single.txt"), old);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(here.path() / "e" / "link")));
  EXPECT_EQ(fs::read_symlink(here.path() / "e" / "link"), "inner/notes.txt");
#endif
}

TEST(MoveEntry, AcrossFileSystemsNeverReplaces) {
#ifdef _WIN32
  GTEST_SKIP() << kNoOtherFileSystemOnWindows;
#else
  TempDir here;
  OtherFileSystem there;
  if (there.path().empty() || sameDevice(here.path(), there.path()))
    GTEST_SKIP() << "needs /dev/shm on a file system of its own";
  writeFile(there.path() / "b.JPG", "new");
  writeFile(here.path() / "b.JPG", "old");
  EXPECT_THROW(moveEntry((there.path() / "b.JPG").string(), here / "b.JPG"), fs::filesystem_error);
  EXPECT_EQ(readFile(here.path() / "b.JPG"), "old");
  EXPECT_EQ(readFile(there.path() / "b.JPG"), "new");
#endif
}

// A regular file or nothing at the target is replaced; anything else there is refused and
// stays, and so does the file that was to replace it.
TEST(RenameOverFile, ReplacesOnlyARegularFile) {
#ifdef _WIN32
  GTEST_SKIP() << "needs FIFOs and symbolic links, which Windows (or Wine) cannot make";
#else
  TempDir dir;
  const auto fresh = [&] { writeFile(dir.path() / "new", "new"); };
  fresh();
  renameOverFile(dir / "new", dir / "absent");
  EXPECT_EQ(readFile(dir.path() / "absent"), "new");
  fresh();
  writeFile(dir.path() / "old", "old");
  renameOverFile(dir / "new", dir / "old");
  EXPECT_EQ(readFile(dir.path() / "old"), "new");
  EXPECT_FALSE(fs::exists(dir.path() / "new"));

  fresh();
  fs::create_directory(dir.path() / "folder");
  fs::create_symlink(dir.path() / "old", dir.path() / "link");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  for (const auto& [name, kind] :
       {std::pair{"folder", "a folder"}, {"link", "a link"}, {"pipe", "a named pipe"}}) {
    SCOPED_TRACE(name);
    try {
      renameOverFile(dir / "new", dir / name);
      ADD_FAILURE() << "replaced";
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "cannot write " + (dir / name) + ": " + kind + " is there, not a regular file");
    }
  }
  EXPECT_EQ(readFile(dir.path() / "new"), "new");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link"));
  EXPECT_EQ(readFile(dir.path() / "old"), "new");
#endif
}

// A claimed name is the prefix and six letters or digits; the names claim turns down are
// tried no more, and when it takes none of them there is none.
TEST(ClaimRandomName, GivesTheFirstNameClaimTakesOrNone) {
  std::vector<std::string> tried;
  const std::optional<std::string> third = claimRandomName("dir/.a.qm-", [&](const std::string& name) {
    tried.push_back(name);
    return tried.size() == 3;
  });
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(*third, tried.back());
  EXPECT_EQ(tried.size(), 3u);
  EXPECT_TRUE(third->starts_with("dir/.a.qm-"));
  EXPECT_EQ(third->size(), std::string("dir/.a.qm-").size() + 6);
  EXPECT_EQ(third->find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 10),
            std::string::npos);
  EXPECT_EQ(claimRandomName("x", [](const std::string&) { return false; }), std::nullopt);
}

// A hidden name keeps within 255 bytes, with room left for what a library adds to it.
TEST(HiddenNameBeside, LeavesRoomForTheSpareBytes) {
  TempDir dir;
  const std::string name = std::string(250, 'n') + ".docx";
  for (const std::size_t spare : {std::size_t{0}, std::size_t{7}}) {
    const std::string hidden = fs::path(hiddenNameBeside(dir / name, spare)).filename().string();
    EXPECT_EQ(hidden.size(), 255 - spare);
    EXPECT_TRUE(hidden.starts_with(".nnn")) << hidden;
  }
}

#ifndef _WIN32
// Marks a file immutable for the life of the object, so that even root can't delete it; or
// nothing where the file system or the user can't (set() is then false).
class ImmutableFile {
 public:
  explicit ImmutableFile(fs::path path) : path_(std::move(path)) { set_ = change(true); }
  ~ImmutableFile() {
    if (set_) change(false);
  }
  bool set() const { return set_; }

 private:
  bool change(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  fs::path path_;
  bool set_ = false;
};
#endif

// An unchanged original that can't be deleted once copied stays, and the failure says why,
// not that it changed; its folder, which stays only because of it, is not named.
TEST(MoveByCopying, AnOriginalThatCannotBeDeletedIsToldAsSuch) {
#ifdef _WIN32
  GTEST_SKIP() << kNoImmutableFilesOnWindows;
#else
  TempDir here;
  writeFile(here.path() / "d" / "a.txt", "a");
  writeFile(here.path() / "d" / "b.txt", "b");
  const ImmutableFile pinned(here.path() / "d" / "b.txt");
  if (!pinned.set()) GTEST_SKIP() << "needs a file system and rights to mark a file immutable";

  std::string message;
  try {
    moveByCopying(here / "d", here / "moved");
  } catch (const std::exception& failure) {
    message = failure.what();
  }
  EXPECT_NE(message.find(here / "d/b.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("cannot be deleted"), std::string::npos) << message;
  EXPECT_EQ(message.find("changed"), std::string::npos) << message;
  EXPECT_EQ(message.find(here / "d,"), std::string::npos) << message;
  EXPECT_EQ(readFile(here.path() / "d" / "b.txt"), "b");
  EXPECT_EQ(readFile(here.path() / "moved" / "b.txt"), "b");
  EXPECT_EQ(readFile(here.path() / "moved" / "a.txt"), "a");
  EXPECT_FALSE(fs::exists(here.path() / "d" / "a.txt"));
#endif
}

// The next move into a folder removes the copy that a killed mover left there, found by its
// record, read-only folders and all; an entry that merely looks like a copy, and the copy of a
// mover still at work (its record locked), stay.
TEST(MoveByCopying, RemovesTheCopiesThatKilledMovesLeftAndNothingElse) {
#ifdef _WIN32
  GTEST_SKIP() << "needs POSIX modes and flock";
#else
  TempDir here;
  const fs::path target = here.path() / "target";
  writeFile(target / ".big.qm-Abc123" / "closed" / "part", "p");
  fs::permissions(target / ".big.qm-Abc123" / "closed", fs::perms(0555));
  writeFile(target / ".quillmore-moving-Abc123", ".big.qm-Abc123\n");
  writeFile(target / ".mine.qm-Xyz789", "a file of the user's");
  writeFile(target / ".quillmore-moving-Nowhere", "../outside\n");
  writeFile(here.path() / "outside", "o");
  writeFile(target / ".live.qm-Live00" / "part", "l");
  writeFile(target / ".quillmore-moving-Live00", ".live.qm-Live00\n");
  const int live = ::open((target / ".quillmore-moving-Live00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  writeFile(here.path() / "a.txt", "a");

  moveByCopying(here / "a.txt", (target / "a.txt").string());
  ::close(live);

  EXPECT_EQ(treeOf(target),
            (std::vector<std::string>{".live.qm-Live00/", ".live.qm-Live00/part", ".mine.qm-Xyz789",
                                      ".quillmore-moving-Live00", ".quillmore-moving-Nowhere", "a.txt"}));
  EXPECT_EQ(readFile(here.path() / "outside"), "o");
#endif
}

// A folder renamed while it is moved by copying is said to have vanished.
TEST(MoveByCopying, AFolderRenamedDuringItsMoveIsSaidToHaveVanished) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a second file system at a known place and inotify";
#else
  TempDir here;
  OtherFileSystem there;
  if (there.path().empty() || sameDevice(here.path(), there.path()))
    GTEST_SKIP() << "needs /dev/shm on a file system of its own";
  for (const char* name : {"one", "two", "three"})
    writeFile(there.path() / "e" / name, std::string(8u << 20, 'x'));
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(::inotify_add_watch(watch, (there.path() / "e").c_str(), IN_ACCESS), 0);
  std::thread renamer([&] {
    char event[sizeof(inotify_event) + 256];
    if (::read(watch, event, sizeof event) > 0) fs::rename(there.path() / "e", there.path() / "renamed");
  });

  std::string message;
  try {
    moveByCopying((there.path() / "e").string(), here / "e");
  } catch (const std::exception& failure) {
    message = failure.what();
  }
  renamer.join();
  ::close(watch);

  EXPECT_NE(message.find("vanished during the move"), std::string::npos) << message;
  EXPECT_EQ(message.find("not a file, folder or link"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(here.path() / "e"));
  EXPECT_EQ(treeOf(here.path()), std::vector<std::string>{});
  EXPECT_EQ(treeOf(there.path() / "renamed"), (std::vector<std::string>{"one", "three", "two"}));
#endif
}

}  // namespace
}  // namespace qm::test
