// The organizer under awkward names, many entries and a folder it may not read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/as_nobody.h"
#include "tests/support/cli_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_skips.h"
#include "tools/folder/organizer.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// Each file holds its own name as content, so reading it back under its category proves that the
// name arrived byte for byte and that no two files were swapped.
TEST(OrganizerHostile, AwkwardNamesAreMovedWithTheirBytesIntact) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are UTF-16 without line breaks or trailing spaces";
#else
  struct Row {
    std::string name;
    const char* category;
  };
  // The long name has 244 bytes, still under the 255 that common Linux file systems allow.
  // "trailing space.txt " goes to "Other" because its ending is ".txt " with the space, which is
  // not ".txt".
  const std::vector<Row> rows{
      {"with spaces .txt", "Text_Files"},
      {"line\nbreak.png", "Pictures"},
      {"latin1-\xE9t\xE9.mp4", "Videos"},
      {"-starts-with-dash.docx", "Text_Files"},
      {std::string(240, 'x') + ".jpg", "Pictures"},
      {"trailing space.txt ", "Other"},
      {"\xFF\xFE", "Other"},
  };
  TempDir dir;
  for (const Row& row : rows) writeFile(dir.path() / row.name, row.name);
  RecordingHost host;

  directoryEdit(dir.str(), host);

  for (const Row& row : rows) {
    EXPECT_EQ(readFile(dir.path() / row.category / row.name), row.name) << row.name;
  }
  EXPECT_EQ(host.count("trace: Moved: line\nbreak.png"), 1);
  EXPECT_TRUE(host.failures().empty());
  EXPECT_EQ(host.boxes(), std::vector<std::string>{"info: Organize Folder: Operation Completed"});
#endif
}

TEST(OrganizerHostile, TenThousandEntriesAllLand) {
  TempDir dir;
  constexpr int kCount = 10000;
  // Odd numbers get ".txt" and even ones ".bin", so 5000 entries belong in each of the two folders
  // counted below.
  for (int i = 0; i < kCount; ++i)
    writeFile(dir.path() / ("f" + std::to_string(i) + (i % 2 ? ".txt" : ".bin")), "");
  RecordingHost host;

  directoryEdit(dir.str(), host);

  int landed = 0;
  for (const char* category : {"Text_Files", "Other"}) {
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path() / category)) ++landed;
  }
  EXPECT_EQ(landed, kCount);
  // One trace line for each entry and none besides; the closing box is not a trace.
  EXPECT_EQ(static_cast<int>(host.traces().size()), kCount);
}

// Root writes everywhere, so the organizer runs as nobody.
using OrganizerAsNobody = AsNobody;
TEST_F(OrganizerAsNobody, FolderTheUserMayNotWriteEndsWithDidntWork) {
  TempDir dir;
  // The folder above must be open to the other user, or the run would already fail on reaching
  // "locked".
  fs::permissions(dir.path(), fs::perms::all);
  const fs::path folder = dir.path() / "locked";
  writeFile(folder / "a.txt", "a");
  // Others may list and enter the folder but not write to it, so the listing works and the first
  // change, making "Text_Files", is refused.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);

  const CliResult result = run({"organize", folder.string()});

  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "didn't work \n");
  const std::string report =
      "cannot create folder " + (folder / "Text_Files").string() + ": Permission denied";
  // The reason appears twice, once as the reported failure and once in the closing box, whose line
  // feed is printed as a backslash and an n.
  EXPECT_EQ(result.err, report + "\n[error] Organize Folder: Failed on a.txt:\\n" + report + "\n");
  EXPECT_TRUE(fs::is_regular_file(folder / "a.txt"));
}

}  // namespace
}  // namespace qm::test
