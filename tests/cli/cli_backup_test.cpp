/*
 * Runs the backup command through runCli and checks what its caller sees: the exit status, both
 * output streams and what is left on disk. The statuses covered are 0 for a finished copy, 1 for a
 * failure during it, 2 for wrong usage and 4 for a refusal. The tests about space use a SmallDisk
 * as destination and skip when it cannot be mounted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

TEST(CliBackup, CopiesAFolderAndWritesTheTrace) {
  TempDir dir;
  writeFile(dir.path() / "data" / "only" / "file.txt", "content");
  const CliResult result = runCli({"backup", "bk", dir / "dest", dir / "data"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The trace names the copied subfolder, not its file. A backslash joins source and "only", a
  // slash joins destination and "bk".
  EXPECT_EQ(result.out, "Copied: \t" + dir / "data" + "\\only\tto\t" + dir / "dest" + "/bk\nFinished\n");
  EXPECT_EQ(result.err, "[info] Backup: Operation Completed\n");
  EXPECT_EQ(readFile(dir.path() / "dest" / "bk" / "only" / "file.txt"), "content");
}

TEST(CliBackup, ARefusalIsABoxAndAnInputCheckStatus) {
  TempDir dir;
  // Both folders exist, so the empty name alone causes the refusal.
  const CliResult result = runCli({"backup", "", dir.str(), dir.str()});
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "[info] Backup: Missing Field\n");
}

TEST(CliBackup, WrongArgumentCountIsUsage) {
  const CliResult result = runCli({"backup", "bk", "/tmp"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("backup NAME DESTINATION SOURCE"), std::string::npos);
}

// A disk that fills once the copy has begun (another writer) ends the run: exit 1, the failure
// names the file being written, no closing box.
TEST(CliBackup, AFullDiskEndsTheRun) {
  // The size counts KiB, so this is 48 MiB for a 32 MiB file: the copy fits at its start, and it
  // takes the other writer to fill the disk.
  SmallDisk disk(48u << 10);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and the right to mount a small tmpfs";
  TempDir dir;
  writeFile(dir.path() / "data" / "big", std::string(32u << 20, 'x'));

  const std::optional<CliResult> filled = runCliWhileTheDiskFills(
      disk.path(), dir.path() / "data" / "big", {"backup", "bk", disk.path().string(), dir / "data"});
  if (!filled) GTEST_SKIP() << "the copy outran the other writer every time";
  const CliResult& result = *filled;

  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find((disk.path() / "bk" / "big").string()), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("[info]"), std::string::npos) << result.err;
  // Unlike a refusal, a failure midway leaves the backup folder behind.
  EXPECT_TRUE(fs::is_directory(disk.path() / "bk"));
}

// A backup that can't fit is refused before anything is made: exit 4 and the box's line.
TEST(CliBackup, ABackupThatCannotFitIsRefused) {
  SmallDisk disk(256);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and the right to mount a small tmpfs";
  TempDir dir;
  writeFile(dir.path() / "data" / "big", std::string(1024 * 1024, 'x'));

  const CliResult result = runCli({"backup", "bk", disk.path().string(), dir / "data"});

  EXPECT_EQ(result.status, 4) << result.err;
  // Sizes are shown in decimal units: 1024 * 1024 = 1048576 bytes gives 1.0 MB, and 256 * 1024 =
  // 262144 gives 262.1 kB.
  EXPECT_EQ(result.err, "[info] Backup: The backup needs 1.0 MB but only 262.1 kB are free on " +
                            disk.path().string() + "\n");
  EXPECT_EQ(treeOf(disk.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace qm::test
