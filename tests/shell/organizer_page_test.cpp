/*
 * Runs the organize page on real temporary folders and compares the resulting tree, the printed
 * trace, the boxes and the heartbeat count. Each test first uses the page's chooser through
 * getPath and then presses Run, which works on the path the chooser kept.
 */
#include "tools/folder/organizer_page.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/shell/shell_fixture.h"
#include "tests/support/stream_capture.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

using OrganizerPageTest = ShellFixture;

TEST_F(OrganizerPageTest, RunOrganizesTheChosenFolderAndStartsAHeartbeat) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", "a");
  // The upper-case ending checks that files are sorted without regard to case: b.JPG must land in
  // Pictures.
  writeFile(dir.path() / "b.JPG", "b");
  window_.show();
  navigation("Organize Folder")->click();
  auto* page = this->page<Page3>();
  dialogs_.answer(QString::fromStdString(dir.str()));
  page->getPath();
  ASSERT_EQ(dialogs_.opened, std::vector<DialogKind>{DialogKind::ChooseFolder});

  StreamCapture capturedOut = captureStdout();
  runButton(page)->click();
  const std::string out = capturedOut.text();

  // The whole tree is compared, so Other and Videos must exist even though nothing was moved into
  // them.
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"Other/", "Pictures/", "Pictures/b.JPG",
                                                          "Text_Files/", "Text_Files/a.txt", "Videos/"}));
  // Each line is searched for on its own, which leaves the order of the moves open.
  EXPECT_NE(out.find("Moved: a.txt\n"), std::string::npos);
  EXPECT_NE(out.find("Moved: b.JPG\n"), std::string::npos);
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{"info: Organize Folder: Operation Completed [Undo]"});
  EXPECT_EQ(heartbeats_, 1);
}

// Undo in the closing box puts every entry back and shows its own box.
TEST_F(OrganizerPageTest, UndoInTheClosingBoxPutsTheFolderBack) {
  TempDir state;
  ::setenv("XDG_STATE_HOME", state.str().c_str(), 1);
  TempDir dir;
  writeFile(dir.path() / "a.txt", "a");
  navigation("Organize Folder")->click();
  auto* page = this->page<Page3>();
  dialogs_.answer(QString::fromStdString(dir.str()));
  page->getPath();
  // Set before Run, because the closing box opens and is answered inside the click.
  dialogs_.pressUndo = true;
  StreamCapture capturedOut = captureStdout();
  runButton(page)->click();
  EXPECT_EQ(capturedOut.text(), "Moved: a.txt\nMoved back: " + (dir / "a.txt") + "\n");
  // The category folders made by the run must be gone too, not just emptied.
  EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(dialogs_.boxes, (std::vector<std::string>{"info: Organize Folder: Operation Completed [Undo]",
                                                      "info: Undo: Undone: moved back 1 entry"}));
}

TEST_F(OrganizerPageTest, RunAfterACancelledDialogAsksForAFolder) {
  auto* page = this->page<Page3>();
  // No answer is queued, so the dialog counts as cancelled and leaves an empty path. Without this
  // call the row would count as never used, and the page would refuse Run before the tool could
  // show its own message.
  page->getPath();
  runButton(page)->click();
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{"info: Organize Folder: You must choose a directory"});
  EXPECT_EQ(heartbeats_, 1);
}

}  // namespace
}  // namespace qm::test
