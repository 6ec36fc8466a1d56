// Ctrl+C (SIGINT) during a long quillmore-cli run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// Starts quillmore-cli organize folder with stdout and stderr to files in capture.
pid_t startOrganize(const std::string& folder, const TempDir& capture) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, (capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::string program = QM_CLI_PATH;
  std::string command = "organize";
  std::string operand = folder;
  char* argv[] = {program.data(), command.data(), operand.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Ctrl+C once the organize has started moving: it stops before its next entry, exits with 130
// after its "Stopped" line, and every file is whole in exactly one place.
TEST(CliStop, CtrlCStopsAnOrganizeBetweenTwoEntries) {
  constexpr int kFiles = 20000;
  TempDir dir;
  TempDir capture;
  for (int i = 0; i < kFiles; ++i)
    writeFile(dir.path() / ("f" + std::to_string(i) + ".txt"), std::to_string(i));
  const pid_t pid = startOrganize(dir.str(), capture);
  ASSERT_GT(pid, 0);
  // The trace goes out in pieces of many lines: the first piece shows the moves are under way.
  while (fs::file_size(capture / "out") == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  ::kill(pid, SIGINT);
  int raw = 0;
  ASSERT_EQ(::waitpid(pid, &raw, 0), pid);

  ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(raw), 130);
  int moved = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    const bool left = fs::exists(dir.path() / name);
    const bool sorted = fs::exists(dir.path() / "Text_Files" / name);
    ASSERT_NE(left, sorted) << name;
    moved += sorted ? 1 : 0;
    EXPECT_EQ(readFile(sorted ? dir.path() / "Text_Files" / name : dir.path() / name), std::to_string(i));
  }
  EXPECT_LT(moved, kFiles);
  const std::string out = readFile(capture / "out");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), moved);
  EXPECT_EQ(readFile(capture / "err"), "[info] Organize Folder: Stopped: moved " + std::to_string(moved) +
                                           " of " + std::to_string(kFiles) + " entries of " + dir.str() +
                                           "\n");
}

}  // namespace
}  // namespace qm::test
