/*
 * Runs directoryEdit on temporary folders and checks both the resulting tree and what the host was
 * told. Each test builds a folder, passes it in with a RecordingHost, then compares the files on
 * disk with the recorded traces, failures and boxes. A completed run ends with the
 * kOrganizeCompleted box, while a stopped one leaves one failure, a "didn't work " trace and the
 * box that failedBox rebuilds. Entries are handled in the order the file system lists them, so
 * tests that depend on the order call listNames before the run.
 */
#include "tools/folder/organizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/completed_lines.h"
#include "tests/support/recording_host.h"
#include "tests/support/run_together.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// The closing box of a run stopped at the entry named entry, with the one report's reason.
std::string failedBox(const RecordingHost& host, const std::string& entry) {
  // With no failure recorded the reason stays empty, so the caller's comparison fails with a
  // readable difference instead of indexing an empty list.
  return "failed: Organize Folder: Failed on " + entry + ":\n" +
         (host.failures().empty() ? "" : host.failures()[0]);
}

// A name ending in "/" stands for a folder, in the input as in the expected tree.
struct Sorting {
  // Made in this order, so a folder such as "e/" comes before the file inside it.
  std::vector<std::string> files;
  // The whole tree after the run, in the order treeOf gives, with empty category folders included.
  std::vector<std::string> expectedTree;
};

class OrganizerSorts : public testing::TestWithParam<Sorting> {};

// Checks the tree and also the full sequence of events: one "Moved: " trace for each top-level
// entry in listing order, then the completed box, with nothing before, between or after.
TEST_P(OrganizerSorts, EveryEntryLandsInItsCategory) {
  TempDir dir;
  for (const std::string& file : GetParam().files) {
    if (file.ends_with("/"))
      fs::create_directories(dir.path() / file);
    else
      writeFile(dir.path() / file, "content of " + file);
  }
  // Taken before the run, because afterwards the folder lists only the categories. "e/inner.txt"
  // is not listed here: it travels inside "e" and gets no line of its own.
  const std::vector<std::string> listed = listNames(dir.str());
  RecordingHost host;

  directoryEdit(dir.str(), host);

  EXPECT_EQ(treeOf(dir.path()), GetParam().expectedTree);
  std::vector<std::string> expectedEvents;
  for (const std::string& name : listed) expectedEvents.push_back("trace: Moved: " + name);
  expectedEvents.push_back(kOrganizeCompleted);
  EXPECT_EQ(host.events(), expectedEvents);
}

// The cases fix how endings are matched. ".JPG", ".MOV" and ".WEBM" are known, but ".TXT" and
// ".Jpg" are not and go to "Other". Only the last ending counts, so "x.docx.png" is a picture and
// "archive.tar.txt" a text file. A folder goes to "Other" whole, and ".hidden" has no ending. All
// four category folders appear even when one stays empty, as "Pictures/" does in the second case.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrganizerSorts,
    testing::Values(Sorting{{"a.txt", "b.JPG", "c.mp4", "d.gif", "e/", "e/inner.txt"},
                            {"Other/", "Other/d.gif", "Other/e/", "Other/e/inner.txt", "Pictures/",
                             "Pictures/b.JPG", "Text_Files/", "Text_Files/a.txt", "Videos/", "Videos/c.mp4"}},
                    Sorting{{"notes.TXT", "clip.MOV", "photo.Jpg", "page.html", "movie.WEBM", ".hidden"},
                            {"Other/", "Other/.hidden", "Other/notes.TXT", "Other/photo.Jpg", "Pictures/",
                             "Text_Files/", "Text_Files/page.html", "Videos/", "Videos/clip.MOV",
                             "Videos/movie.WEBM"}},
                    Sorting{{"archive.tar.txt", "x.docx.png", "report.xlsx", "pic.jpeg"},
                            {"Other/", "Pictures/", "Pictures/pic.jpeg", "Pictures/x.docx.png", "Text_Files/",
                             "Text_Files/archive.tar.txt", "Text_Files/report.xlsx", "Videos/"}}));

// The category folders are made only when there is something to sort, yet the run still closes as
// completed.
TEST(Organizer, EmptyFolderGetsNoCategoryFolders) {
  TempDir dir;
  RecordingHost host;
  directoryEdit(dir.str(), host);
  EXPECT_TRUE(treeOf(dir.path()).empty());
  EXPECT_EQ(host.events(), std::vector<std::string>{kOrganizeCompleted});
}

// An empty path is answered with an info box alone: no failure is reported and no trace written.
TEST(Organizer, EmptyPathAsksForAFolder) {
  RecordingHost host;
  directoryEdit("", host);
  EXPECT_EQ(host.events(), std::vector<std::string>{"info: Organize Folder: You must choose a directory"});
}

// When the listing itself fails there is no entry to blame, so the closing box names the folder's
// own path where an entry's name would stand.
TEST(Organizer, FolderThatCannotBeListedEndsWithDidntWork) {
  TempDir dir;
  RecordingHost host;
  directoryEdit(dir / "missing", host);
  // Stops the test here on a wrong count, since the next line reads the first failure.
  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_NE(host.failures()[0].find("missing"), std::string::npos);
  EXPECT_EQ(host.traces(), std::vector<std::string>{"didn't work "});
  EXPECT_EQ(host.boxes(), std::vector<std::string>{failedBox(host, dir / "missing")});
}

// Without the check for its own folders, a second run would move "Pictures", "Text_Files" and
// "Videos" into "Other", as it does with other folders.
TEST(Organizer, SecondRunLeavesTheCategoryFoldersInPlace) {
  TempDir dir;
  for (const char* name : {"a.txt", "b.JPG", "c.mp4", "d.gif"}) writeFile(dir.path() / name, name);
  RecordingHost first;
  directoryEdit(dir.str(), first);
  const std::vector<std::string> organized = treeOf(dir.path());
  writeFile(dir.path() / "late.png", "late");

  RecordingHost second;
  directoryEdit(dir.str(), second);

  std::vector<std::string> expected = organized;
  // Added at the end and then sorted into place, because treeOf gives its paths in sorted order.
  expected.push_back("Pictures/late.png");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(treeOf(dir.path()), expected);
  // Only the entry that moved gets its "Moved: " line; the category folders stay unmentioned.
  EXPECT_EQ(second.traces(), std::vector<std::string>{"Moved: late.png"});
  EXPECT_TRUE(second.failures().empty());
}

// ".gif" is not among the picture endings, so z.gif goes to "Other" and the run never needs a
// folder named "Pictures" that the file could block.
TEST(Organizer, FileNamedLikeACategoryIsMovedNotKept) {
  TempDir dir;
  writeFile(dir.path() / "Pictures", "a file, not a folder");
  writeFile(dir.path() / "z.gif", "gif");
  RecordingHost host;
  directoryEdit(dir.str(), host);
  // "Pictures" is taken by the file, so no folder of that name can be made; the file itself
  // has no ending and moves into "Other" with its content.
  EXPECT_EQ(readFile(dir.path() / "Other" / "Pictures"), "a file, not a folder");
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "Other" / "z.gif"));
  EXPECT_TRUE(host.failures().empty());
}

// The outcome depends on which of the two files the file system lists first, which the test can't
// choose, so it reads the order and checks the matching result.
TEST(Organizer, FileNamedVideosMakesTheVideoMoveFailWhenListedFirst) {
  TempDir dir;
  writeFile(dir.path() / "c.mp4", "movie");
  writeFile(dir.path() / "Videos", "keep me");
  const std::vector<std::string> listed = listNames(dir.str());
  RecordingHost host;

  directoryEdit(dir.str(), host);

  // The folder holds just these two files, so the first name decides the branch.
  if (listed.front() == "c.mp4") {
    // No "Videos" folder can be made while the file holds the name: the run stops there.
    EXPECT_EQ(readFile(dir.path() / "Videos"), "keep me");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "c.mp4"));
    EXPECT_EQ(host.traces(), std::vector<std::string>{"didn't work "});
    EXPECT_EQ(host.failures().size(), 1u);
    EXPECT_EQ(host.boxes(), std::vector<std::string>{failedBox(host, "c.mp4")});
  } else {
    // The file goes to "Other" first; "Videos" is then made as a folder for c.mp4.
    EXPECT_EQ(readFile(dir.path() / "Other" / "Videos"), "keep me");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "Videos" / "c.mp4"));
    // The traces also prove the order: the name "Videos" has to be free before c.mp4 can move.
    EXPECT_EQ(host.traces(), (std::vector<std::string>{"Moved: Videos", "Moved: c.mp4"}));
    EXPECT_EQ(host.boxes(), std::vector<std::string>{kOrganizeCompleted});
  }
}

// An existing file of the same name stops the run. Both files keep their place and content, and no
// new name is invented for the second one.
TEST(Organizer, NameClashInACategoryNeverReplaces) {
  TempDir dir;
  writeFile(dir.path() / "Pictures" / "b.JPG", "old picture");
  writeFile(dir.path() / "b.JPG", "new picture");
  RecordingHost host;

  directoryEdit(dir.str(), host);

  EXPECT_EQ(readFile(dir.path() / "Pictures" / "b.JPG"), "old picture");
  EXPECT_EQ(readFile(dir.path() / "b.JPG"), "new picture");
  EXPECT_EQ(host.failures().size(), 1u);
  EXPECT_EQ(host.traces().back(), "didn't work ");
  EXPECT_EQ(host.boxes(), std::vector<std::string>{failedBox(host, "b.JPG")});
}

// Two runs at once on one folder: a category folder the other run made a moment ago is simply
// used, by both.
TEST(Organizer, TwoRunsAtOnceShareTheCategoryFolders) {
  TempDir root;
  // An empty folder gets no category folders, so "Other" is there to give both runs an entry to
  // look at. It is never moved and is kept between attempts.
  fs::create_directory(root.path() / "Other");
  // Whether the two runs meet while making a folder is a matter of timing, so the race is repeated
  // 50 times.
  for (int attempt = 0; attempt < 50; ++attempt) {
    RecordingHost first;
    RecordingHost second;
    // Each run writes to its own host, so the folder on disk is all that they share.
    runTogether({[&] { directoryEdit(root.str(), first); }, [&] { directoryEdit(root.str(), second); }});

    ASSERT_EQ(first.boxes(), std::vector<std::string>{kOrganizeCompleted}) << attempt;
    ASSERT_EQ(second.boxes(), std::vector<std::string>{kOrganizeCompleted}) << attempt;
    // Taken away so that the next attempt has to make them again. fs::remove deletes a folder only
    // when it is empty and merely returns false when it is absent.
    for (const char* made : {"Pictures", "Text_Files", "Videos"}) fs::remove(root.path() / made);
  }
}

// A folder whose path passes the 260 characters of Windows' old limit is listed and sorted
// like any other.
TEST(Organizer, AFolderPastTheOldPathLimitIsSorted) {
  TempDir dir;
  // The three parts and the separators between them come to 282 characters before the temporary
  // folder's path is added, while each part alone stays within the usual 255 limit for one name.
  const fs::path folder = dir.path() / std::string(120, 'a') / std::string(120, 'b') / std::string(40, 'c');
  ASSERT_GT(folder.string().size(), 260u);
  writeFile(folder / "a.txt", "a");
  writeFile(folder / "b.png", "b");
  RecordingHost host;

  directoryEdit(folder.string(), host);

  EXPECT_EQ(host.boxes(), std::vector<std::string>{kOrganizeCompleted});
  EXPECT_EQ(listNames((folder / "Text_Files").string()), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(listNames((folder / "Pictures").string()), std::vector<std::string>{"b.png"});
}

}  // namespace
}  // namespace qm::test
