/*
 * Provokes file failures in a temporary folder and checks the text, code and paths of the
 * exceptions. A table of Failure rows drives one parameterized test: it makes the files a and b,
 * runs the row's action on the folder, and compares what it catches with the row's message once
 * withFolder has put the real folder in. Two plain tests check the paths a FileError keeps and the
 * text pathFailure builds.
 */
#include "platform/os/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/file_descriptor.h"
#include "platform/os/files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

struct Failure {
  const char* name;
  // Does something that fails in the folder; the expected message names the folder as @.
  std::function<void(const std::string& folder)> fail;
  std::string message;
  std::errc code;
};

std::string withFolder(std::string message, const std::string& folder) {
  // The search resumes behind the inserted folder, so an @ in the folder's own path is not
  // expanded again. With the folder /t, "cannot move @/a to @/b" becomes "cannot move /t/a to
  // /t/b".
  for (std::size_t at = message.find('@'); at != std::string::npos;
       at = message.find('@', at + folder.size()))
    message.replace(at, 1, folder);
  return message;
}

class FileErrorText : public testing::TestWithParam<Failure> {};

// Every failure, the standard library's included, reads "cannot VERB PATH: REASON" and keeps
// its code.
TEST_P(FileErrorText, ReadsCannotVerbPathReason) {
  TempDir dir;
  const std::string folder = dir.path().string();
  writeFile(dir.path() / "a", "a");
  writeFile(dir.path() / "b", "b");
  try {
    GetParam().fail(folder);
    FAIL() << "no failure";
  } catch (const fs::filesystem_error& failure) {
#ifdef _WIN32
    // A Windows error is worded by Windows: the reason is the text of the code it keeps.
    const std::string message = withFolder(GetParam().message, folder);
    // Cuts the expected text behind its last colon and space, which leaves "cannot open T/gone: "
    // for a folder T, and appends the wording of the caught code.
    EXPECT_EQ(failure.what(), message.substr(0, message.rfind(": ") + 2) + failure.code().message());
    // Comparing with a std::errc matches by meaning, so a system code that maps to that condition
    // passes.
    EXPECT_TRUE(failure.code() == GetParam().code) << failure.code();
#else
    EXPECT_EQ(failure.what(), withFolder(GetParam().message, folder));
    // Two error codes are equal only if category and value both agree, so a generic code is
    // required here.
    EXPECT_EQ(failure.code(), std::make_error_code(GetParam().code));
#endif
  }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileErrorText,
    testing::Values(
        Failure{"Made", [](const std::string& f) { throw fileError("cannot open", f + "/gone", ENOENT); },
                "cannot open @/gone: No such file or directory", std::errc::no_such_file_or_directory},
        Failure{"MoveOntoAnEntry", [](const std::string& f) { moveEntry(f + "/a", f + "/b"); },
                "cannot move @/a to @/b: File exists", std::errc::file_exists},
        Failure{"ListAMissingFolder", [](const std::string& f) { listNames(f + "/gone"); },
                "cannot list @/gone: No such file or directory", std::errc::no_such_file_or_directory},
        Failure{"FolderUnderAFile", [](const std::string& f) { createFolders(f + "/a/sub"); },
                "cannot create folder @/a/sub: Not a directory", std::errc::not_a_directory},
        Failure{"NewOutputOnAFile",
                [](const std::string& f) { openOutput(f + "/a", ExistingEntry::kRefuse); },
                "cannot create @/a: File exists", std::errc::file_exists}),
    [](const testing::TestParamInfo<Failure>& row) { return row.param.name; });

TEST(FileError, KeepsThePathsOfTheFailure) {
  const FileError failure("cannot move", fs::path("x"), fs::path("y"),
                          std::make_error_code(std::errc::file_exists));
  EXPECT_EQ(failure.path1(), fs::path("x"));
  EXPECT_EQ(failure.path2(), fs::path("y"));
}

// A failure without a code reads as a FileError does.
TEST(PathFailure, ReadsCannotVerbPathReason) {
  EXPECT_STREQ(pathFailure("cannot start", "a/b.exe", "no such file").what(),
               "cannot start a/b.exe: no such file");
  EXPECT_STREQ(pathFailure("cannot move", "a", "b", "c stays in a").what(),
               "cannot move a to b: c stays in a");
}

}  // namespace
}  // namespace qm::test
