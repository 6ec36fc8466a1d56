/*
 * Runs the organize command of quillmore-cli on real temporary folders, and checks how the command
 * line as a whole answers good and bad arguments. Files must end up in their category folders,
 * moves are traced on standard output, and the box line goes to the error stream. A table of
 * argument lists covers usage errors and refused operands, and the last case shows that a preview
 * leaves the folder as it was.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_skips.h"

namespace qm::test {
namespace {

TEST(CliOrganize, SortsARealFolderAndReportsTheBox) {
  TempDir dir;
  writeFile(dir.path() / "notes.txt", "n");
  writeFile(dir.path() / "clip.mp4", "c");
  const CliResult result = runCli({"organize", dir.str()});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "Text_Files" / "notes.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "Videos" / "clip.mp4"));
  EXPECT_NE(result.out.find("Moved: notes.txt\n"), std::string::npos);
  EXPECT_NE(result.out.find("Moved: clip.mp4\n"), std::string::npos);
  EXPECT_EQ(result.err, "[info] Organize Folder: Operation Completed\n");
}

TEST(CliOrganize, ATraceThatCannotBeWrittenEndsWithAReportAndStatus1) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /dev/full, a device that refuses every write, which Windows has not";
#else
  TempDir dir;
  // The error stream goes to a folder of its own, so its file is not among those being organized.
  TempDir capture;
  writeFile(dir.path() / "notes.txt", "n");
  // The command is put together here because standard output has to go to /dev/full, where each
  // write fails as if the disk were full.
  const std::string command = shellQuote(QM_CLI_PATH) + " organize " + shellQuote(dir.str()) +
                              " </dev/null >/dev/full 2>" + shellQuote((capture.path() / "err").string());
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, and WEXITSTATUS means something only when the process
  // exited by itself.
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_NE(readFile(capture.path() / "err").find("cannot write to the console"), std::string::npos);
#endif
}

struct Usage {
  std::vector<std::string> arguments;
  int status;
  std::string outStart;
};

class CliUsage : public testing::TestWithParam<Usage> {};

TEST_P(CliUsage, AnswersWithTheRightStatus) {
  const CliResult result = runCli(GetParam().arguments);
  EXPECT_EQ(result.status, GetParam().status);
  // Joining the streams lets a row leave out which one carries the answer. If standard output is
  // empty, the comparison starts with the error stream.
  EXPECT_TRUE((result.out + result.err).starts_with(GetParam().outStart)) << result.out << result.err;
}

// Status 2 is for a command line that doesn't parse: a wrong number of operands, an unknown
// option, or --dry-run after an operand or with a tool that doesn't take it. Status 4 is for one
// that parses but names an empty folder. So organize with --dry-run alone gives 2, since the
// option is no operand, while --dry-run followed by "" gives 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsage,
    testing::Values(
        Usage{{"--help"}, 0, "usage: quillmore-cli"}, Usage{{"--version"}, 0, "quillmore-cli "},
        Usage{{}, 2, "usage: quillmore-cli"}, Usage{{"organize"}, 2, "usage: quillmore-cli"},
        Usage{{"organize", "a", "b"}, 2, "usage: quillmore-cli"},
        Usage{{"no-such-tool", "x"}, 2, "usage: quillmore-cli"},
        Usage{{"organize", ""}, 4, "[info] Organize Folder: You must choose a directory"},
        Usage{{"organize", "--dry-run", ""}, 4, "[info] Organize Folder: You must choose a directory"},
        Usage{{"organize", "--dry-run", "--", ""}, 4, "[info] Organize Folder: You must choose a directory"},
        Usage{{"organize", "--dry-run"}, 2, "usage: quillmore-cli"},
        Usage{{"organize", "x", "--dry-run"}, 2, "usage: quillmore-cli"},
        Usage{{"search-words", "a", "--dry-run", "b"}, 2, "usage: quillmore-cli"},
        Usage{{"organize", "--dry", "x"}, 2, "usage: quillmore-cli"},
        Usage{{"news", "--dry-run", "a", "b"}, 2, "usage: quillmore-cli"}));

// After "--" a folder may be named like an option; the preview moves nothing.
TEST(CliOrganize, DryRunTakesAnOperandAfterTheEndOfOptions) {
  TempDir dir;
  writeFile(dir.path() / "--dry-run" / "notes.txt", "n");
  const CliResult result = runCli({"organize", "--dry-run", "--", "--dry-run"}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "[dry-run] Moved: notes.txt\n");
  EXPECT_EQ(result.err, "[info] Organize Folder: Preview: would move 1 file into 1 folder\n");
  // Both the folder and its file are still in place, and no Text_Files folder was made.
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"--dry-run/", "--dry-run/notes.txt"}));
}

}  // namespace
}  // namespace qm::test
