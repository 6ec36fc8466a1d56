/*
 * Runs backUP against real folders in a TempDir and judges a run by what a recording host was told
 * and by the tree left on disk. A table of names and paths settles which input is refused and
 * which is copied, with refusals leaving the disk as it was. The single tests then follow a run
 * further: its events, a link loop, a failure midway, another run racing for the same name. Where
 * the listing order of a folder matters, expectations are built from listNames instead of being
 * written out.
 */
#include "tools/folder/backup.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/completed_lines.h"
#include "tests/support/recording_host.h"
#include "tests/support/run_together.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_skips.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

const std::string kDots = "The name you chose cannot contain \".\" or \"..\" as a folder name";
// Read only in the Windows branch of the table test, so other builds would otherwise warn of an
// unused constant.
[[maybe_unused]] const std::string kNameEnd =
    "The name you chose cannot end a folder name with a dot or a space";

// Replaces every "{root}" in text with root.
std::string at(const TempDir& root, std::string text) {
  // The search starts over after a replacement, so it ends only while root's own path holds no
  // "{root}"; 6 is the marker's length. With root /tmp/t, "{root}/other" becomes "/tmp/t/other",
  // and an empty text stays empty, which the missing-field rows rely on.
  for (std::size_t found; (found = text.find("{root}")) != std::string::npos;)
    text.replace(found, 6, root.str());
  return text;
}

// The folders every check case starts from: the source data/ with a file and a sub-folder,
// a sibling with a common prefix, another folder, a file, and a link into the source.
void makeCheckFixture(const TempDir& root) {
  writeFile(root.path() / "data" / "a.txt", "a");
  writeFile(root.path() / "data" / "sub" / "b.txt", "b");
  fs::create_directory(root.path() / "database");
  fs::create_directory(root.path() / "other");
  writeFile(root.path() / "taken", "a file");
#ifndef _WIN32
  // Followed on disk, {root}/into-data/.. is {root}/data, the parent of the link's target;
  // shortened as plain text it would be {root}. The row SourceThroughALink expects the first
  // reading.
  fs::create_directory_symlink(root.path() / "data" / "sub", root.path() / "into-data");
#endif
}

struct Check {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores; two labels are also matched by text in the Windows branch below.
  std::string label;
  std::string name;
  std::string destination;
  std::string source;
  std::string message;       // the refusal, or empty for a run that copies
  std::string backupFolder;  // for a run that copies: where the copy lands
};

class BackupChecks : public testing::TestWithParam<Check> {};

TEST_P(BackupChecks, RefuseWithTheirTextOrCopy) {
#ifdef _WIN32
  if ((GetParam().destination + GetParam().source).find("into-data") != std::string::npos)
    GTEST_SKIP() << kNoLinksOnWindows;
#endif
  TempDir root;
  makeCheckFixture(root);
  // Taken after the fixture and before the run, so that a refused run can be shown to have created
  // nothing.
  const std::vector<std::string> before = treeOf(root.path());
  const Check& check = GetParam();
#ifdef _WIN32
  // Windows drops the spaces and dots that end a name, so there such a name is refused.
  const bool endsWithDotOrSpace = check.label == "SpacesAreAName" || check.label == "NameWithDotsInItsParts";
  const std::string message = endsWithDotOrSpace ? kNameEnd : check.message;
#else
  const std::string& message = check.message;
#endif
  RecordingHost host;

  backUP(at(root, check.name), at(root, check.destination), at(root, check.source), host);

  if (!message.empty()) {
    // The whole event list is compared, so a refusal by the checks also proves that the bar was
    // not started.
    EXPECT_EQ(host.events(), std::vector<std::string>{"info: Backup: " + message});
    EXPECT_EQ(treeOf(root.path()), before);
    return;
  }
  EXPECT_EQ(host.boxes(), std::vector<std::string>{kBackupCompleted});
  const fs::path backup = at(root, check.backupFolder);
  // The source's entries land directly in the backup folder, with no data/ level in between.
  EXPECT_EQ(treeOf(backup), (std::vector<std::string>{"a.txt", "sub/", "sub/b.txt"}));
  EXPECT_EQ(readFile(backup / "sub" / "b.txt"), "b");
}

// The rows also pin which check speaks first. From {root}/other, "../data/x" leads into the source
// and gets the trailing-folder text although it holds "..", while "../bk" leads elsewhere and gets
// kDots. Likewise "{root}/data/" against "{root}/data" is not the same text, so it is refused as a
// trailing folder and not as the same one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupChecks,
    testing::Values(
        Check{"EmptyName", "", "{root}/other", "{root}/data", "Missing Field", ""},
        Check{"EmptyDestination", "bk", "", "{root}/data", "Missing Field", ""},
        Check{"EmptySource", "bk", "{root}/other", "", "Missing Field", ""},
        Check{"SpacesAreAName", "  ", "{root}/other", "{root}/data", "", "{root}/other/  "},
        Check{"SameFolder", "bk", "{root}/data", "{root}/data", "Source and Destination are the same", ""},
        Check{"FolderInside", "bk", "{root}/data/sub", "{root}/data",
              "Destination cannot be a trailing folder of Source", ""},
        Check{"SourceEndingInASeparator", "bk", "{root}/data/sub", "{root}/data/",
              "Destination cannot be a trailing folder of Source", ""},
        Check{"SameFolderWrittenWithASeparator", "bk", "{root}/data/", "{root}/data",
              "Destination cannot be a trailing folder of Source", ""},
        Check{"SiblingWithACommonPrefix", "bk", "{root}/database", "{root}/data", "", "{root}/database/bk"},
        Check{"Parent", "bk", "{root}", "{root}/data", "", "{root}/bk"},
        Check{"ParentWithTheSourceName", "data", "{root}", "{root}/data",
              "The name you chose is already used by another folder", ""},
        Check{"NameTakenByAFile", "taken", "{root}", "{root}/data",
              "The name you chose is already used by another folder", ""},
        Check{"NameWithASeparator", "x/y", "{root}/other", "{root}/data", "", "{root}/other/x/y"},
        Check{"NameStepsUpIntoTheSource", "../data/x", "{root}/other", "{root}/data",
              "Destination cannot be a trailing folder of Source", ""},
        Check{"NameStepsUpOutOfTheSource", "../bk", "{root}/other", "{root}/data", kDots, ""},
        Check{"NameEndingInAStepUp", "x/..", "{root}/other", "{root}/data", kDots, ""},
        Check{"NameThatIsADot", ".", "{root}/other", "{root}/data", kDots, ""},
        Check{"NameThatIsAStepUp", "..", "{root}/other", "{root}/data", kDots, ""},
        Check{"NameWithADotInside", "x/./y", "{root}/other", "{root}/data", kDots, ""},
        Check{"NameWithDotsInItsParts", "2024/.december..", "{root}/other", "{root}/data", "",
              "{root}/other/2024/.december.."},
        Check{"NameWithSeparatorsIntoTheSource", "data/x", "{root}", "{root}/data",
              "Destination cannot be a trailing folder of Source", ""},
        Check{"DestinationThroughALinkIntoTheSource", "bk", "{root}/into-data", "{root}/data",
              "Destination cannot be a trailing folder of Source", ""},
        Check{"SourceThroughALink", "bk", "{root}/other", "{root}/into-data/..", "", "{root}/other/bk"}),
    [](const auto& row) { return row.param.label; });

TEST(Backup, TellsTheWholeStoryOfARun) {
  TempDir root;
  writeFile(root.path() / "data" / "one.txt", "1");
  writeFile(root.path() / "data" / ".hidden", "h");
  writeFile(root.path() / "data" / "folder" / "deep" / "two.txt", "2");
  // The file system decides the listing order, so the name in the expected trace is looked up
  // here; this holds as long as backUP lists the folder in the same order.
  const std::vector<std::string> listed = listNames(root / "data");
  RecordingHost host;

  // The folder dest does not exist yet, so this run also covers a destination that has to be
  // created.
  backUP("bk", root / "dest", root / "data", host);

  // Three top-level entries give three refreshes; deep/two.txt adds none. Only the last entry
  // listed gets a "Copied" trace.
  EXPECT_EQ(host.events(),
            (std::vector<std::string>{
                "bar: start", "bar: refresh", "bar: refresh", "bar: refresh",
                "trace: Copied: \t" + root / "data" + "\\" + listed.back() + "\tto\t" + root / "dest" + "/bk",
                "trace: Finished", "bar: stop", kBackupCompleted}));
  EXPECT_EQ(
      treeOf(root.path() / "dest" / "bk"),
      (std::vector<std::string>{".hidden", "folder/", "folder/deep/", "folder/deep/two.txt", "one.txt"}));
}

TEST(Backup, EmptySourceGivesAnEmptyBackupFolder) {
  TempDir root;
  fs::create_directory(root.path() / "empty");
  RecordingHost host;

  backUP("bk", root / "dest", root / "empty", host);

  // With no entries there is neither a refresh nor a "Copied" trace, yet the run still ends as
  // completed.
  EXPECT_EQ(host.events(),
            (std::vector<std::string>{"bar: start", "trace: Finished", "bar: stop", kBackupCompleted}));
  EXPECT_TRUE(fs::is_directory(root.path() / "dest" / "bk"));
  EXPECT_TRUE(fs::is_empty(root.path() / "dest" / "bk"));
}

// The copy goes on past the loop; the closing box says what was left out.
TEST(Backup, ALinkLoopIsReportedAndSkipped) {
#ifdef _WIN32
  GTEST_SKIP() << kNoLinksOnWindows;
#else
  TempDir root;
  writeFile(root.path() / "data" / "inner" / "file", "f");
  // A relative link is resolved from the folder that holds it, so ".." in data/inner leads to
  // data, which contains inner again.
  fs::create_directory_symlink("..", root.path() / "data" / "inner" / "loop");
  RecordingHost host;

  backUP("bk", root.str(), root / "data", host);

  const std::string loop = root / "data" + "/inner/loop";
  // The failure puts the reason before the path; the closing box names the path first and the
  // reason on a new line.
  EXPECT_EQ(host.failures(), std::vector<std::string>{"skipped: a link to a folder above itself: " + loop});
  EXPECT_EQ(host.traces().front(), "didn't work " + loop);
  EXPECT_EQ(host.boxes(), std::vector<std::string>{"failed: Backup: Failed on " + loop +
                                                   ":\nskipped: a link to a folder above itself"});
  EXPECT_EQ(treeOf(root.path() / "bk"), (std::vector<std::string>{"inner/", "inner/file"}));
#endif
}

// The run ends at the first entry that can't be copied: no closing box, the bar left
// running, the entries before it copied; a new run under the same name is then refused.
TEST(Backup, AFailurePartWayEndsTheRunAndKeepsWhatWasCopied) {
#ifdef _WIN32
  GTEST_SKIP() << kNoFifosOnWindows;
#else
  TempDir root;
  for (const char* name : {"a", "b", "c", "d"}) writeFile(root.path() / "data" / name / "file", name);
  // A named pipe is neither a file, a folder nor a link, and copying it raises the
  // filesystem_error expected below.
  ASSERT_EQ(::mkfifo((root.path() / "data" / "pipe").c_str(), 0644), 0);
  const std::vector<std::string> listed = listNames(root / "data");
  const auto pipe = std::find(listed.begin(), listed.end(), "pipe");
  RecordingHost host;

  EXPECT_THROW(backUP("bk", root.str(), root / "data", host), fs::filesystem_error);

  std::vector<std::string> expectedEvents{"bar: start"};
  std::vector<std::string> expectedTree;
  // Only entries listed before the pipe are copied. If the listing were c, pipe, a, b, d, the tree
  // would hold c/ and c/file, and the bar would refresh twice: once for c and once for the pipe.
  for (auto entry = listed.begin(); entry != pipe; ++entry) {
    expectedEvents.push_back("bar: refresh");
    expectedTree.push_back(*entry + "/");
    expectedTree.push_back(*entry + "/file");
  }
  // The refresh comes before the entry is copied, so the pipe that fails is counted too.
  expectedEvents.push_back("bar: refresh");
  std::sort(expectedTree.begin(), expectedTree.end());
  EXPECT_EQ(host.events(), expectedEvents);
  EXPECT_EQ(treeOf(root.path() / "bk"), expectedTree);

  // A fresh host keeps the first run's events out of the comparison; bk is still on disk from that
  // run, which is why the name is taken.
  RecordingHost again;
  backUP("bk", root.str(), root / "data", again);
  EXPECT_EQ(again.events(),
            std::vector<std::string>{"info: Backup: The name you chose is already used by another folder"});
#endif
}

TEST(Backup, ADeletedBackupFolderIsMadeAnew) {
  TempDir root;
  writeFile(root.path() / "data" / "file", "first");
  RecordingHost first;
  backUP("bk", root.str(), root / "data", first);
  fs::remove_all(root.path() / "bk");
  // The new content tells a fresh copy from anything left of the first run.
  writeFile(root.path() / "data" / "file", "second");

  RecordingHost second;
  backUP("bk", root.str(), root / "data", second);

  EXPECT_EQ(second.boxes(), std::vector<std::string>{kBackupCompleted});
  EXPECT_EQ(readFile(root.path() / "bk" / "file"), "second");
}

// A host whose bar start plays another run that takes the backup folder's name once the checks
// have passed.
class RivalHost : public RecordingHost {
 public:
  explicit RivalHost(std::function<void()> rival) : rival_(std::move(rival)) {}
  void startBar() override {
    // The base call comes first so that "bar: start" is recorded before the rival acts.
    RecordingHost::startBar();
    rival_();
  }

 private:
  // Runs inside startBar on the run's own thread, so the rival's timing is fixed and needs no
  // second thread. Whatever it captures by reference must outlive the run.
  std::function<void()> rival_;
};

// The run that loses the name to another one made since its checks copies nothing into the
// other's folder and ends as check 4 does.
TEST(Backup, ANameTakenMeanwhileIsRefusedAndNothingIsCopied) {
  TempDir root;
  writeFile(root.path() / "data" / "mine", "m");
  RivalHost host([&root] { writeFile(root.path() / "bk" / "theirs", "t"); });

  backUP("bk", root.str(), root / "data", host);

  // Unlike a refusal by the checks, this one comes after the bar has started, so the bar has to be
  // stopped before the message.
  EXPECT_EQ(host.events(), (std::vector<std::string>{"bar: start", "bar: stop",
                                                     "info: Backup: The name you chose is already used by "
                                                     "another folder"}));
  EXPECT_TRUE(host.inputRefused());
  EXPECT_EQ(treeOf(root.path() / "bk"), std::vector<std::string>{"theirs"});
}

// Two backups under one name at once: one copies, the other is refused, never a mix.
TEST(Backup, TwoRunsUnderOneNameNeverMix) {
  TempDir root;
  writeFile(root.path() / "one" / "from-one", "1");
  writeFile(root.path() / "two" / "from-two", "2");
  // Which run wins, and how closely they overlap, varies between attempts, so a single one would
  // prove little.
  for (int attempt = 0; attempt < 20; ++attempt) {
    RecordingHost first;
    RecordingHost second;
    runTogether({[&] { backUP("bk", root.str(), root / "one", first); },
                 [&] { backUP("bk", root.str(), root / "two", second); }});

    // Two unequal flags mean that exactly one run was refused; both copying or both refused fails
    // here. The lines below name the winner from this, hence ASSERT.
    ASSERT_NE(first.inputRefused(), second.inputRefused()) << attempt;
    const bool firstCopied = second.inputRefused();
    EXPECT_EQ((firstCopied ? first : second).boxes(), std::vector<std::string>{kBackupCompleted});
    EXPECT_EQ(treeOf(root.path() / "bk"), std::vector<std::string>{firstCopied ? "from-one" : "from-two"});
    // Frees the name; otherwise both runs of the next attempt would be refused.
    fs::remove_all(root.path() / "bk");
  }
}

TEST(Backup, AMissingSourceEndsTheRunWithNothingCreated) {
  TempDir root;
  RecordingHost host;
  EXPECT_THROW(backUP("bk", root.str(), root / "missing", host), fs::filesystem_error);
  EXPECT_EQ(host.events(), std::vector<std::string>{"bar: start"});
  // The bar has already started when the missing source is found, but the backup folder must not
  // have been made by then.
  EXPECT_FALSE(somethingAt(root / "bk"));
}

}  // namespace
}  // namespace qm::test
