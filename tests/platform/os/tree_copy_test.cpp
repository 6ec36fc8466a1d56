/*
 * Builds real trees in temporary folders, copies them with TreeCopier and checks what arrives on
 * disk. A test makes the source first, then runs the copy, then reads the result back through
 * readFile, treeOf and stat. What the copier leaves out reaches the tests through a callback with
 * a path and a reason, while what it cannot copy comes out as a filesystem_error. Links are
 * followed, so the tests place them to lead outside the source, above themselves, into the
 * receiving folder or to nothing. Cases that need modes, links or pipes are skipped on Windows.
 */
#include "platform/os/tree_copy.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_skips.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

struct Skip {
  std::string path;
  std::string why;
};

// A copier that keeps what it skipped.
struct Copier {
  // Declared before the copier whose callback fills it, so it is built first and destroyed last.
  std::vector<Skip> skips;
  // The callback holds this, so a Copier has to stay where it was made: in a copied or moved one
  // it would still add to the first object's list.
  TreeCopier copier{[this](const std::string& path, const std::string& why) {
    skips.push_back({path, why});
  }};
};

#ifndef _WIN32
// Follows links, so for a link this is the status of what it leads to.
struct stat statOf(const fs::path& path) {
  struct stat status;
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status;
}

// The ASSERT leaves only this helper: after a failure the calling test is marked failed but goes
// on.
void setTimes(const fs::path& path, timespec access, timespec modification) {
  const timespec times[2] = {access, modification};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

mode_t defaultFolderMode() {
  // The mask can only be read by setting another, so it is zero for a moment and then put back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 this is 0777 & ~022, which is 0755.
  return 0777 & ~mask;
}

// One file to make, and what its copy must look like. The two modes differ only for the setuid
// file, whose 04755 must arrive as 0755; the times must arrive unchanged to the nanosecond.
struct FileRule {
  std::string path;
  mode_t mode;
  mode_t expectedMode;
  timespec access;
  timespec modification;
};
#endif

// Each file is read once by the copy, so the access time it had before is the one copied.
// The links lead out of the copied folder, to a file and a folder of their own.
TEST(TreeCopy, CopiesEveryDepthWithModesAndTimes) {
#ifdef _WIN32
  GTEST_SKIP() << kNoModesOnWindows;
#else
  TempDir dir;
  const fs::path source = dir.path() / "source";
  const fs::path outside = dir.path() / "outside";
  // The nanoseconds are chosen to show rounding: cut to microseconds, 987'654'321 would come back
  // as 987'654'000 and 1 as 0.
  const std::vector<FileRule> files{
      {"top.txt", 0640, 0640, {1'500'000'000, 123'456'789}, {1'600'000'000, 987'654'321}},
      {"inner/run.sh", 0755, 0755, {1'400'000'000, 1}, {1'400'000'001, 999'999'999}},
      {"inner/deeper/.hidden", 0604, 0604, {1'300'000'000, 500}, {1'300'000'000, 600}},
      {".dot/setuid", 04755, 0755, {1'200'000'000, 0}, {1'200'000'000, 42}},
      {"inner/deeper/empty", 0600, 0600, {1'100'000'000, 7}, {1'100'000'000, 8}},
      {"link-to-file", 0751, 0751, {1'000'000'000, 3}, {1'000'000'001, 4}},
      {"link-to-folder/sub/reached", 0444, 0444, {900'000'000, 5}, {900'000'000, 6}},
  };
  for (const FileRule& file : files) {
    // Files reached through a link are made in the outside folder under the same relative path, so
    // one path names both the original there and its place in the copy.
    const fs::path original = file.path.starts_with("link-") ? outside / file.path : source / file.path;
    writeFile(original, file.path == "inner/deeper/empty" ? "" : "bytes of " + file.path);
    // The mode comes after the writing, since 0444 would refuse it, and the times come last, since
    // writing sets the modification time anew.
    fs::permissions(original, static_cast<fs::perms>(file.mode));
    setTimes(original, file.access, file.modification);
  }
  // A folder's own mode is not carried over: inner is 0700 here, yet its copy is expected to have
  // the default mode like the other folders.
  fs::permissions(source / "inner", static_cast<fs::perms>(0700));
  fs::create_symlink(outside / "link-to-file", source / "link-to-file");
  // A relative target counts from the folder that holds the link, so this leads from source to its
  // sibling outside.
  fs::create_symlink("../outside/link-to-folder", source / "link-to-folder");
  const fs::path copy = dir.path() / "copy";

  Copier copier;
  copier.copier.copy(source.string(), copy.string());

  for (const FileRule& file : files) {
    const fs::path copied = copy / file.path;
    const struct stat status = statOf(copied);  // before reading, which would move the access time
    EXPECT_TRUE(S_ISREG(status.st_mode)) << copied;
    // The mask 07777 keeps the setuid, setgid and sticky bits beside the permissions, so a setuid
    // bit that came through would show.
    EXPECT_EQ(status.st_mode & 07777, file.expectedMode) << copied;
    EXPECT_EQ(status.st_atim.tv_sec, file.access.tv_sec) << copied;
    EXPECT_EQ(status.st_atim.tv_nsec, file.access.tv_nsec) << copied;
    EXPECT_EQ(status.st_mtim.tv_sec, file.modification.tv_sec) << copied;
    EXPECT_EQ(status.st_mtim.tv_nsec, file.modification.tv_nsec) << copied;
    EXPECT_EQ(readFile(copied), file.path == "inner/deeper/empty" ? "" : "bytes of " + file.path) << copied;
  }
  // The empty name stands for the root of the copy. Folders reached through a link must be real
  // folders in the copy, not links.
  for (const char* folder : {"", "inner", "inner/deeper", ".dot", "link-to-folder", "link-to-folder/sub"}) {
    EXPECT_FALSE(fs::is_symlink(copy / folder)) << folder;
    EXPECT_EQ(statOf(copy / folder).st_mode & 07777, defaultFolderMode()) << folder;
  }
  // The whole listing is compared, so a missing entry or a leftover working file fails the test as
  // well.
  EXPECT_EQ(treeOf(copy), (std::vector<std::string>{
                              ".dot/", ".dot/setuid", "inner/", "inner/deeper/", "inner/deeper/.hidden",
                              "inner/deeper/empty", "inner/run.sh", "link-to-file", "link-to-folder/",
                              "link-to-folder/sub/", "link-to-folder/sub/reached", "top.txt"}));
  EXPECT_TRUE(copier.skips.empty());
#endif
}

TEST(TreeCopy, ASingleFileIsCopiedAsAFile) {
  TempDir dir;
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end: 3 control bytes, 7 of " binary" and 2 for the line end make 12.
  writeFile(dir.path() / "one.bin", std::string("\0\1\2 binary\r\n", 12));
  Copier copier;
  copier.copier.copy(dir / "one.bin", dir / "copy.bin");
  EXPECT_EQ(readFile(dir.path() / "copy.bin"), std::string("\0\1\2 binary\r\n", 12));
}

TEST(TreeCopy, ManyFilesInManyFoldersAllArrive) {
  TempDir dir;
  std::vector<std::string> expected;
  for (int folder = 0; folder < 20; ++folder) {
    const std::string name = "f" + std::to_string(folder);
    expected.push_back(name + "/");
    for (int file = 0; file < 50; ++file) {
      const std::string path = name + "/" + std::to_string(file);
      // Sizes run from 0 to 49 * 97 = 4753 bytes, and each folder has its own letter, so content
      // that landed in the wrong place would be noticed.
      writeFile(dir.path() / "source" / path,
                std::string(static_cast<std::size_t>(file * 97), static_cast<char>('a' + folder)));
      expected.push_back(path);
    }
  }
  // The loops count by number but the listing compares as text, where "f10/" comes before "f2/".
  std::sort(expected.begin(), expected.end());
  // The result must not depend on the number of workers, so one and four fill separate copies of
  // the same source.
  for (unsigned workers : {1u, 4u}) {
    const fs::path copy = dir.path() / ("copy" + std::to_string(workers));
    TreeCopier copier([](const std::string&, const std::string&) { FAIL() << "nothing to skip"; }, workers);
    copier.copy(dir / "source", copy.string());
    EXPECT_EQ(treeOf(copy), expected);
    // Folder 7 holds the letter 'a' + 7, which is 'h'.
    EXPECT_EQ(readFile(copy / "f7" / "49"), std::string(49 * 97, 'h'));
  }
}

TEST(TreeCopy, AwkwardNamesKeepTheirBytes) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are UTF-16 without line breaks or trailing spaces";
#else
  TempDir dir;
  // Two of the names are not valid UTF-8, and 250 bytes come close to the 255 that common Linux
  // file systems allow. Each name serves as a folder and as the file in it.
  const std::vector<std::string> names{"line\nbreak", "latin1-\xE9t\xE9", "-dash",
                                       " spaced ",    "\xFF\xFE",         std::string(250, 'n')};
  for (const std::string& name : names) writeFile(dir.path() / "source" / name / name, name);
  Copier copier;
  copier.copier.copy(dir / "source", dir / "copy");
  for (const std::string& name : names) EXPECT_EQ(readFile(dir.path() / "copy" / name / name), name);
#endif
}

// Each folder is listed whole and closed before the walk goes below it, so the depth of a
// tree is not bounded by how many files the process may hold open. On Windows, where there is
// no such limit to lower, the path of the bottom file passes 260 characters.
TEST(TreeCopy, ADeepTreeNeedsNoDescriptorPerLevel) {
  TempDir dir;
  fs::path deepest = dir.path() / "source";
  for (int level = 0; level < 200; ++level) deepest /= "d";
  writeFile(deepest / "bottom", "bottom");
#ifndef _WIN32
  rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit lowered = before;
  // Only the soft limit is lowered, to far fewer than the 200 levels; the hard limit stays, so the
  // old value can be set again below.
  lowered.rlim_cur = 32;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
#endif

  TreeCopier copier([](const std::string&, const std::string&) {}, 4);
  // A failure is caught here rather than left to end the test, so that the limit is still put back
  // for the tests that follow.
  EXPECT_NO_THROW(copier.copy(dir / "source", dir / "copy"));

#ifndef _WIN32
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
#endif
  fs::path copied = dir.path() / "copy";
  for (int level = 0; level < 200; ++level) copied /= "d";
  EXPECT_EQ(readFile(copied / "bottom"), "bottom");
}

// A link that leads to a folder it lies in, directly or further up. From a/b, "." is b itself and
// "../.." is the source; from a, "../.." is the folder that holds the source.
struct Loop {
  std::string name;
  std::string linkAt;      // inside the source
  std::string linkTarget;  // relative to the link's folder
};

class TreeCopyLoops : public testing::TestWithParam<Loop> {};

TEST_P(TreeCopyLoops, ALinkToAFolderAboveIsSkippedAndTheCopyGoesOn) {
#ifdef _WIN32
  GTEST_SKIP() << kNoLinksOnWindows;
#else
  TempDir dir;
  const fs::path source = dir.path() / "source";
  writeFile(source / "a" / "b" / "kept.txt", "kept");
  writeFile(source / "z.txt", "z");
  fs::create_symlink(GetParam().linkTarget, source / GetParam().linkAt);
  fs::create_directory(dir.path() / "backup");

  Copier copier;
  copier.copier.copy(source.string(), (dir.path() / "backup" / "source").string());

  ASSERT_EQ(copier.skips.size(), 1u);
  // The skip names the link inside the source, not the folder it leads to.
  EXPECT_EQ(copier.skips[0].path, (source / GetParam().linkAt).string());
  EXPECT_NE(copier.skips[0].why.find("above itself"), std::string::npos) << copier.skips[0].why;
  EXPECT_EQ(readFile(dir.path() / "backup" / "source" / "a" / "b" / "kept.txt"), "kept");
  EXPECT_EQ(readFile(dir.path() / "backup" / "source" / "z.txt"), "z");
  // symlink_status does not follow links, so this also fails if the link itself had been copied.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "backup" / "source" / GetParam().linkAt)));
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeCopyLoops,
                         testing::Values(Loop{"ToItsOwnFolder", "a/b/here", "."},
                                         Loop{"ToTheCopiedRoot", "a/b/up", "../.."},
                                         Loop{"ToAFolderAboveTheRoot", "a/out", "../.."}),
                         [](const auto& row) { return row.param.name; });

// A link in the source to the folder that receives the copy: the copy goes into it once but
// never into the folder being filled.
TEST(TreeCopy, NeverCopiesItsOwnCopy) {
#ifdef _WIN32
  GTEST_SKIP() << kNoLinksOnWindows;
#else
  TempDir dir;
  writeFile(dir.path() / "source" / "file", "f");
  writeFile(dir.path() / "backups" / "older", "o");
  // The copy goes to backups/new/source, yet it is new, the folder holding it, that has to be
  // skipped when the walk reaches it through the link.
  fs::create_directory(dir.path() / "backups" / "new");
  fs::create_symlink(dir.path() / "backups", dir.path() / "source" / "to-backups");

  Copier copier;
  copier.copier.copy(dir / "source", dir / "backups/new/source");

  EXPECT_EQ(
      treeOf(dir.path() / "backups" / "new"),
      (std::vector<std::string>{"source/", "source/file", "source/to-backups/", "source/to-backups/older"}));
  ASSERT_EQ(copier.skips.size(), 1u);
  EXPECT_EQ(copier.skips[0].path, dir / "source/to-backups/new");
#endif
}

// Something that makes the copy fail. The sub folder exists before make is called, so make only
// adds the awkward entry.
struct TreeCopyRefusal {
  std::string name;
  std::function<void(const fs::path& source)> make;
  std::string failingPath;  // relative to the source
};

class TreeCopyRefuses : public testing::TestWithParam<TreeCopyRefusal> {};

TEST_P(TreeCopyRefuses, ThrowsNamingThePathAndReplacesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "needs FIFOs and symbolic links, which Windows (or Wine) cannot make";
#else
  TempDir dir;
  const fs::path source = dir.path() / "source";
  fs::create_directories(source / "sub");
  GetParam().make(source);

  Copier copier;
  try {
    copier.copier.copy(source.string(), dir / "copy");
    FAIL() << "the copy should have failed";
  } catch (const fs::filesystem_error& failure) {
    // The path is that of the entry in the source: for a link to a pipe it names the link, not the
    // pipe.
    EXPECT_EQ(failure.path1(), source / GetParam().failingPath) << failure.what();
  }
  // The destination folder is still there after the exception, so a caller that wants nothing left
  // has to remove it.
  EXPECT_TRUE(fs::is_directory(dir.path() / "copy"));
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeCopyRefuses,
    testing::Values(
        TreeCopyRefusal{"Fifo", [](const fs::path& s) { makeFifo(s / "sub/pipe"); }, "sub/pipe"},
        TreeCopyRefusal{"LinkToAFifo",
                        [](const fs::path& s) {
                          // The pipe lies beside the source, so that only the link leads to it:
                          // from source/sub, "../../pipe" is the pipe in the temporary folder.
                          makeFifo(s.parent_path() / "pipe");
                          fs::create_symlink("../../pipe", s / "sub/link");
                        },
                        "sub/link"},
        TreeCopyRefusal{"BrokenLink",
                        [](const fs::path& s) { fs::create_symlink("nowhere", s / "sub/broken"); },
                        "sub/broken"},
        TreeCopyRefusal{"Device", [](const fs::path& s) { fs::create_symlink("/dev/null", s / "sub/null"); },
                        "sub/null"}),
    [](const auto& row) { return row.param.name; });

// Opening a pipe for reading waits for a writer, and there is none here, so a copier that opened
// it first would hang instead of throwing.
TEST(TreeCopy, AFifoAsTheWholeEntryIsRefusedUnopened) {
#ifdef _WIN32
  GTEST_SKIP() << kNoFifosOnWindows;
#else
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0644), 0);
  Copier copier;
  EXPECT_THROW(copier.copier.copy(dir / "pipe", dir / "copy"), fs::filesystem_error);
  // Unlike a folder that fails partway, a refused single entry leaves nothing at the destination.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "copy")));
#endif
}

TEST(TreeCopy, NeverReplacesAnExistingFile) {
  TempDir dir;
  writeFile(dir.path() / "new", "new");
  writeFile(dir.path() / "old", "old");
  Copier copier;
  // The destination has to be free: an existing file causes an exception and keeps its bytes.
  EXPECT_THROW(copier.copier.copy(dir / "new", dir / "old"), fs::filesystem_error);
  EXPECT_EQ(readFile(dir.path() / "old"), "old");
}

TEST(TreeCopy, AFileWithoutAReportedSizeIsReadToItsEnd) {
#ifdef _WIN32
  GTEST_SKIP() << kNoProcOnWindows;
#else
  TempDir dir;
  Copier copier;
  // Files under /proc report a size of 0 though they have content, so a copy that went by the size
  // would come out empty.
  copier.copier.copy("/proc/self/status", dir / "status");
  EXPECT_NE(readFile(dir.path() / "status").find("Name:"), std::string::npos);
#endif
}

}  // namespace
}  // namespace qm::test
