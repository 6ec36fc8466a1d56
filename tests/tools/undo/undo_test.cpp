#include "tools/undo/undo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/move_journal.h"
#include "tests/support/cli_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tools/folder/organizer.h"
#include "tools/text/keyword_sort.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// Each test keeps its journals in a state folder of its own.
class UndoTest : public testing::Test {
 protected:
  UndoTest() { ::setenv("XDG_STATE_HOME", (state_.path()).c_str(), 1); }

  TempDir state_;
  TempDir dir_;
};

// What happens to the tree between the run and its undo.
struct Meddling {
  const char* name;
  std::function<void(const fs::path& folder)> change;
  // The tree after the undo, and the undo's closing box.
  std::vector<std::string> tree;
  std::string box;
};

void PrintTo(const Meddling& row, std::ostream* out) { *out << row.name; }

struct Tool {
  const char* name;
  std::function<void(const fs::path& folder, ToolHost&)> run;
  // Where the run put a.txt.
  std::string movedA;
  // Whether the run's host lets other work run at a refresh, as the window does; quillmore-cli's
  // does not, and the keyword sort then journals what it looked at before the refresh.
  bool refreshRunsOtherWork = true;
};

class RunHost : public RecordingHost {
 public:
  explicit RunHost(bool refreshRunsOtherWork) : refreshRunsOtherWork_(refreshRunsOtherWork) {}
  bool refreshRunsOtherWork() const override { return refreshRunsOtherWork_; }

 private:
  bool refreshRunsOtherWork_;
};

const std::vector<Tool> kTools{
    {"organize", [](const fs::path& folder, ToolHost& host) { directoryEdit(folder.string(), host); },
     "Text_Files/a.txt"},
    {"search-words",
     [](const fs::path& folder, ToolHost& host) { searchWords("pear", "found", folder.string(), host); },
     "found/a.txt"},
    {"search-words, refreshes running nothing",
     [](const fs::path& folder, ToolHost& host) { searchWords("pear", "found", folder.string(), host); },
     "found/a.txt", false},
};

class UndoAfterMeddling : public UndoTest, public testing::WithParamInterface<Meddling> {};

TEST_P(UndoAfterMeddling, MovesBackWhatIsStillTheSameAndNamesWhatStays) {
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.name);
    TempDir dir;
    const fs::path folder = dir.path() / "f";
    writeFile(folder / "a.txt", "pear one");
    writeFile(folder / "b.txt", "pear two");
    RunHost run(tool.refreshRunsOtherWork);
    tool.run(folder, run);
    ASSERT_FALSE(run.offeredUndo().empty()) << testing::PrintToString(run.events());
    const std::string moved = tool.movedA.substr(0, tool.movedA.find('/'));
    GetParam().change(folder / moved);
    RecordingHost undo;
    undoRun("", undo);
    const auto resolved = [&](std::string text) {
      for (const auto& [key, value] : {std::pair<std::string, std::string>{"{place}", moved},
                                       {"{a}", (folder / "a.txt").string()},
                                       {"{moved}", (folder / tool.movedA).string()}}) {
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key))
          text.replace(at, key.size(), value);
      }
      return text;
    };
    std::vector<std::string> tree;
    for (const std::string& entry : GetParam().tree) tree.push_back(resolved(entry));
    std::sort(tree.begin(), tree.end());
    EXPECT_EQ(treeOf(folder), tree);
    ASSERT_FALSE(undo.boxes().empty());
    EXPECT_EQ(undo.boxes().back(), resolved(GetParam().box));
    // The run is undone: a second undo finds nothing.
    RecordingHost again;
    undoRun("", again);
    EXPECT_TRUE(again.inputRefused());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UndoAfterMeddling,
    testing::Values(
        Meddling{"Nothing",
                 [](const fs::path&) {},
                 {"a.txt", "b.txt"},
                 "info: Undo: Undone: moved back 2 entries"},
        Meddling{"MovedFileEdited",
                 [](const fs::path& moved) { writeFile(moved / "a.txt", "pear, and more text"); },
                 {"{place}/", "{place}/a.txt", "b.txt"},
                 "failed: Undo: Moved back 1 entry, but some stayed.\nFailed on {a}:\nit changed since the "
                 "run moved it"},
        Meddling{"OldNameTaken",
                 [](const fs::path& moved) { writeFile(moved.parent_path() / "a.txt", "new"); },
                 {"{place}/", "{place}/a.txt", "a.txt", "b.txt"},
                 "failed: Undo: Moved back 1 entry, but some stayed.\nFailed on {a}:\nits old name is taken"},
        Meddling{"MovedFileDeleted",
                 [](const fs::path& moved) { fs::remove(moved / "a.txt"); },
                 {"b.txt"},
                 "failed: Undo: Moved back 1 entry, but some stayed.\nFailed on {a}:\nit is no longer where "
                 "the run put it ({moved})"}),
    [](const testing::TestParamInfo<Meddling>& row) { return std::string(row.param.name); });

// A run killed mid-way leaves a journal whose every record is whole: what it moved goes back,
// and the move it recorded but never made changes nothing.
TEST_F(UndoTest, AKilledRunsJournalUndoesWhatItMoved) {
  const fs::path folder = dir_.path();
  writeFile(folder / "a.txt", "a");
  writeFile(folder / "b.txt", "b");
  fs::create_directory(folder / "Text_Files");
  {
    MoveJournal journal("organize", folder.string());
    journal.madeFolder((folder / "Text_Files").string());
    journal.moving((folder / "a.txt").string(), (folder / "Text_Files" / "a.txt").string());
    fs::rename(folder / "a.txt", folder / "Text_Files" / "a.txt");
    journal.moved();
    journal.moving((folder / "b.txt").string(), (folder / "Text_Files" / "b.txt").string());
  }
  RecordingHost host;
  undoRun("", host);
  EXPECT_EQ(treeOf(folder), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(host.boxes().back(), "info: Undo: Undone: moved back 1 entry");
}

// A run still going on holds its journal: undo neither takes it as the newest run nor by name.
TEST_F(UndoTest, ARunningRunIsNotUndone) {
  writeFile(dir_.path() / "a.txt", "a");
  MoveJournal running("organize", dir_.str());
  RecordingHost newest;
  undoRun("", newest);
  EXPECT_EQ(newest.boxes(), (std::vector<std::string>{"info: Undo: Nothing to undo"}));
  RecordingHost named;
  undoRun(running.run(), named);
  EXPECT_EQ(named.boxes(),
            (std::vector<std::string>{"info: Undo: The run " + running.run() + " is still running"}));
  EXPECT_TRUE(named.inputRefused());
}

// The last kKeptRuns runs are kept, and the CLI lists them newest first and tells by its exit
// status what undo did.
TEST_F(UndoTest, TheCliListsAndUndoesTheKeptRuns) {
  const std::string environment = "XDG_STATE_HOME=" + shellQuote(state_.str());
  for (int i = 0; i < 22; ++i) {
    writeFile(dir_.path() / ("f" + std::to_string(i)) / "a.txt", "a");
    ASSERT_EQ(runCli({"organize", dir_ / ("f" + std::to_string(i))}, {}, environment).status, 0);
  }
  const CliResult list = runCli({"undo", "--list"}, {}, environment);
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), static_cast<long>(kKeptRuns)) << list.out;
  EXPECT_TRUE(holds(list.out.substr(0, list.out.find('\n')), "\torganize\t" + (dir_ / "f21") + "\t1 moved"))
      << list.out;
  const CliResult undo = runCli({"undo"}, {}, environment);
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(undo.out, "Moved back: " + (dir_ / "f21/a.txt") + "\n");
  EXPECT_EQ(treeOf(dir_.path() / "f21"), (std::vector<std::string>{"a.txt"}));
  const CliResult missing = runCli({"undo", "no-such-run"}, {}, environment);
  EXPECT_EQ(missing.status, 4);
  EXPECT_EQ(missing.err, "[info] Undo: No run named no-such-run is kept\n");
}

}  // namespace
}  // namespace qm::test
