#include "platform/os/replace_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

struct Replacing {
  const char* name;
  // Makes what is at the output before the new file takes its place; "" leaves nothing there.
  std::string old;
  // Whether the data home is a file, so that no Trash can be made in it.
  bool noTrash;
  Replacement::How how;
  // What the Trash holds afterwards.
  std::vector<std::string> trash;
};

void PrintTo(const Replacing& row, std::ostream* out) { *out << row.name; }

class ReplaceFile : public testing::TestWithParam<Replacing> {};

// The Trash is the data home's, on the same file system as the output, as on a desktop.
TEST_P(ReplaceFile, PutsTheNewFileInPlaceAndTheOldOneInTheTrash) {
  const Replacing& row = GetParam();
  TempDir dir;
  const fs::path home = dir.path() / "home";
  writeFile(home / "placeholder", "");
  if (row.noTrash) writeFile(home / "data", "a file, not a folder");
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  const fs::path output = dir.path() / "out" / "parsed_a.txt";
  writeFile(output.parent_path() / ".parsed_a.txt.qm-new", "new text");
  if (!row.old.empty()) writeFile(output, row.old);

  const Replacement replacement =
      replaceFile((output.parent_path() / ".parsed_a.txt.qm-new").string(), output.string());

  EXPECT_EQ(replacement.how, row.how);
  EXPECT_EQ(replacement.whyNoTrash.empty(), !row.noTrash || row.old.empty()) << replacement.whyNoTrash;
  EXPECT_EQ(readFile(output), row.old == "new text" ? row.old : "new text");
  EXPECT_EQ(treeOf(output.parent_path()), std::vector<std::string>{"parsed_a.txt"});
  std::vector<std::string> trash;
  if (fs::is_directory(home / "data" / "Trash" / "files")) trash = treeOf(home / "data" / "Trash" / "files");
  EXPECT_EQ(trash, row.trash);
  if (!row.trash.empty()) {
    EXPECT_EQ(readFile(home / "data" / "Trash" / "files" / "parsed_a.txt"), row.old);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceFile,
    testing::Values(
        Replacing{"NothingThere", "", false, Replacement::How::kNew, {}},
        Replacing{"OlderFileGoesToTheTrash", "old text", false, Replacement::How::kTrashed, {"parsed_a.txt"}},
        Replacing{"SameBytesAreNotReplaced", "new text", false, Replacement::How::kUnchanged, {}},
        Replacing{"NoTrashReplacesAllTheSame", "old text", true, Replacement::How::kWithoutTrash, {}}),
    [](const testing::TestParamInfo<Replacing>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
