#include "platform/os/file_writer.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/replacing_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_skips.h"

namespace qm::test {
namespace {

TEST(FileWriter, WritesSmallAndLargePiecesInOrder) {
  TempDir dir;
  const std::string big(100, 'x');
  {
    FileWriter writer(dir / "out.txt", 16);
    writer.write("abc");
    writer.write(big);
    writer.write("def");
    writer.close();
  }
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "abc" + big + "def");
}

TEST(FileWriter, CreatesTheFileEmptyAtOnce) {
  TempDir dir;
  FileWriter writer(dir / "out.txt");
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "");
}

TEST(FileWriter, NeverReplacesAndNamesThePath) {
  TempDir dir;
  writeFile(dir.path() / "old.txt", "keep");
  for (const std::string& path : {dir / "old.txt", dir / "missing/new.txt"}) {
    try {
      FileWriter writer(path);
      FAIL() << "created " << path;
    } catch (const std::runtime_error& failure) {
      EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
    }
  }
  EXPECT_EQ(readFile(dir.path() / "old.txt"), "keep");
}

// What stands at the output's path before it is opened, and what the open must do with it.
struct OutputCase {
  const char* name;
  std::function<void(const std::filesystem::path& at, const std::filesystem::path& elsewhere)> make;
  ExistingEntry existing;
  const char* refusal;  // nullptr: the file is written; else a text the failure holds
};

class FileWriterOutputs : public testing::TestWithParam<OutputCase> {};

// An output is opened without ever blocking and never through a link: a named pipe, a link
// (to a file or dangling) or a folder at the path is refused with a failure naming the path,
// the file a link points to stays as it was, and only a regular file is ever replaced.
TEST_P(FileWriterOutputs, WriteOnlyARegularFileOfTheirOwn) {
  TempDir dir;
  const std::filesystem::path at = dir.path() / "out.txt";
  const std::filesystem::path elsewhere = dir.path() / "elsewhere.txt";
  writeFile(elsewhere, "theirs");
  if (GetParam().make) GetParam().make(at, elsewhere);
  if (IsSkipped()) return;
  try {
    FileWriter writer(at.string(), GetParam().existing);
    writer.write("ours");
    writer.close();
    EXPECT_EQ(GetParam().refusal, nullptr) << "wrote through what was at the path";
    EXPECT_EQ(std::filesystem::symlink_status(at).type(), std::filesystem::file_type::regular);
    EXPECT_EQ(readFile(at), "ours");
  } catch (const std::runtime_error& failure) {
    ASSERT_NE(GetParam().refusal, nullptr) << failure.what();
    EXPECT_NE(std::string(failure.what()).find(at.string()), std::string::npos) << failure.what();
    EXPECT_NE(std::string(failure.what()).find(GetParam().refusal), std::string::npos) << failure.what();
  }
  EXPECT_EQ(readFile(elsewhere), "theirs");
}

void makePipe(const std::filesystem::path& at, const std::filesystem::path&) {
#ifdef _WIN32
  GTEST_SKIP() << kNoFifosOnWindows << " (" << at << ")";
#else
  ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
#endif
}
void makeLink(const std::filesystem::path& at, const std::filesystem::path& elsewhere) {
#ifdef _WIN32
  GTEST_SKIP() << kNoLinksOnWindows;
#endif
  std::filesystem::create_symlink(elsewhere, at);
}
void makeDanglingLink(const std::filesystem::path& at, const std::filesystem::path& elsewhere) {
#ifdef _WIN32
  GTEST_SKIP() << kNoLinksOnWindows;
#endif
  std::filesystem::create_symlink(elsewhere.string() + ".new", at);
}
void makeFile(const std::filesystem::path& at, const std::filesystem::path&) {
  writeFile(at, "an older text");
}
void makeFolder(const std::filesystem::path& at, const std::filesystem::path&) {
  std::filesystem::create_directory(at);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FileWriterOutputs,
    testing::Values(
        OutputCase{"NewFile", nullptr, ExistingEntry::kRefuse, nullptr},
        OutputCase{"PipeAtANewFile", makePipe, ExistingEntry::kRefuse, "exists"},
        OutputCase{"LinkAtANewFile", makeLink, ExistingEntry::kRefuse, "exists"},
        OutputCase{"DanglingLinkAtANewFile", makeDanglingLink, ExistingEntry::kRefuse, "exists"},
        OutputCase{"ReplacedMissingFile", nullptr, ExistingEntry::kReplaceFile, nullptr},
        OutputCase{"ReplacedFile", makeFile, ExistingEntry::kReplaceFile, nullptr},
        OutputCase{"PipeAtAReplacedFile", makePipe, ExistingEntry::kReplaceFile, "a named pipe"},
        OutputCase{"LinkAtAReplacedFile", makeLink, ExistingEntry::kReplaceFile, "a link"},
        OutputCase{"DanglingLinkAtAReplacedFile", makeDanglingLink, ExistingEntry::kReplaceFile, "a link"},
        OutputCase{"FolderAtAReplacedFile", makeFolder, ExistingEntry::kReplaceFile, "directory"}),
    [](const auto& row) { return std::string(row.param.name); });

// A named pipe with a reader waiting on it opens at once; it is refused all the same.
TEST(FileWriterPipes, APipeWithAReaderIsRefusedToo) {
#ifdef _WIN32
  GTEST_SKIP() << kNoFifosOnWindows;
#else
  TempDir dir;
  const std::filesystem::path at = dir.path() / "out.txt";
  ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
  const int reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_THROW(FileWriter(at.string(), ExistingEntry::kReplaceFile), std::runtime_error);
  ::close(reader);
#endif
}

// A replacing file refuses what an output opened in place would refuse, before it writes
// anything; a file it replaces keeps its permission bits; without commit it leaves nothing.
TEST(ReplacingFile, RefusesWhatCantBeReplacedAndReplacesAFileOnlyOnCommit) {
#ifdef _WIN32
  GTEST_SKIP() << "needs FIFOs, symbolic links and POSIX modes";
#else
  using MakeEntry = void (*)(const std::filesystem::path&, const std::filesystem::path&);
  for (const auto& [name, make] :
       std::vector<std::pair<std::string, MakeEntry> >{{"a named pipe", makePipe},
                                                       {"a link", makeLink},
                                                       {"a link", makeDanglingLink},
                                                       {"a folder", makeFolder}}) {
    TempDir dir;
    const std::filesystem::path at = dir.path() / "out.txt";
    make(at, dir.path() / "elsewhere.txt");
    try {
      ReplacingFile file(at.string());
      ADD_FAILURE() << "accepted " << name;
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "cannot write " + at.string() + ": " + name + " is there, not a regular file");
    }
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1)
        << name;
  }

  TempDir dir;
  const std::filesystem::path at = dir.path() / "out.txt";
  writeFile(at, "old");
  std::filesystem::permissions(at, std::filesystem::perms(0640));
  {
    ReplacingFile file(at.string());
    file.write("abandoned");
  }
  EXPECT_EQ(readFile(at), "old");
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
      1);
  {
    ReplacingFile file(at.string());
    file.write("new");
    EXPECT_EQ(readFile(at), "old");
    file.commit();
  }
  EXPECT_EQ(readFile(at), "new");
  EXPECT_EQ(std::filesystem::status(at).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
      1);
#endif
}

// Only a replacing file that stands in for writing in place keeps the old file's permission
// bits; either way the old file is replaced only on commit, by the one rename into place, which
// refuses a folder made there meanwhile and leaves it and no temporary file.
TEST(ReplacingFile, KeepsTheOldBitsOnlyInPlaceAndRefusesAFolderMadeMeanwhile) {
#ifdef _WIN32
  GTEST_SKIP() << "needs POSIX modes";
#else
  using Stands = ReplacingFile::Stands;
  TempDir dir;
  FileWriter(dir / "fresh").close();
  const std::filesystem::perms freshBits = std::filesystem::status(dir.path() / "fresh").permissions();
  for (const auto& [stands, bits] : {std::pair{Stands::kInPlace, std::filesystem::perms(0604)},
                                     std::pair{Stands::kAsNewFile, freshBits}}) {
    const std::filesystem::path at = dir.path() / "out.txt";
    writeFile(at, "old");
    std::filesystem::permissions(at, std::filesystem::perms(0604));
    ReplacingFile file(at.string(), stands);
    file.write("new");
    EXPECT_EQ(readFile(at), "old");
    file.commit();
    EXPECT_EQ(readFile(at), "new");
    EXPECT_EQ(std::filesystem::status(at).permissions(), bits);

    std::filesystem::remove(at);
    ReplacingFile late(at.string(), stands);
    late.write("late");
    std::filesystem::create_directory(at);
    try {
      late.commit();
      ADD_FAILURE() << "replaced a folder";
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "cannot write " + at.string() + ": a folder is there, not a regular file");
    }
    std::filesystem::remove(at);
  }
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
      1);
#endif
}

}  // namespace
}  // namespace qm::test
