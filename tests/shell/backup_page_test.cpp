/*
 * Drives the backup page as a user would: folders are chosen through scripted dialogs, the name is
 * typed and Run is clicked. The tests then check the copied files, the standard output, the
 * message boxes and the number of heartbeats. Each answer must be given to dialogs_ before the
 * call that opens the dialog: getPath takes the destination, getFolder the folder to copy.
 */
#include "tools/folder/backup_page.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "tests/shell/shell_fixture.h"
#include "tests/support/stream_capture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

class BackupPageTest : public ShellFixture {
 protected:
  // The qualified name is needed because this method hides the fixture's template of the same
  // name.
  Page2* page() { return ShellFixture::page<Page2>(); }
};

TEST_F(BackupPageTest, RunBacksUpTheChosenFolderUnderTheTypedName) {
  TempDir dir;
  writeFile(dir.path() / "data" / "inner" / "file.txt", "content");
  window_.show();
  navigation("Backup")->click();
  dialogs_.answer(QString::fromStdString(dir / "dest"));
  page()->getPath();
  dialogs_.answer(QString::fromStdString(dir / "data"));
  page()->getFolder();
  field(page()->findChild<EntryRow*>())->setText("bk");

  StreamCapture capturedOut = captureStdout();
  runButton(page())->click();
  const std::string out = capturedOut.text();

  EXPECT_EQ(readFile(dir.path() / "dest" / "bk" / "inner" / "file.txt"), "content");
  // Only the top-level entry inner gets a line; the file within it is copied without one.
  EXPECT_EQ(out, "Copied: \t" + dir / "data" + "\\inner\tto\t" + dir / "dest" + "/bk\nFinished\n");
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{"info: Backup: Operation Completed"});
  EXPECT_EQ(heartbeats_, 1);
}

TEST_F(BackupPageTest, RunWithAnEmptyNameAsksForTheMissingField) {
  TempDir dir;
  dialogs_.answer(QString::fromStdString(dir.str()));
  page()->getPath();
  dialogs_.answer(QString::fromStdString(dir / "data"));
  page()->getFolder();
  runButton(page())->click();
  // The folder data was never created, yet the box reports the empty name. This run still counts
  // one heartbeat, unlike one with an unused chooser.
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{"info: Backup: Missing Field"});
  EXPECT_EQ(heartbeats_, 1);
}

TEST_F(BackupPageTest, RunWithAChooserNeverUsedStartsNothing) {
  field(page()->findChild<EntryRow*>())->setText("bk");
  runButton(page())->click();
  // Both choosers are unused here, and the box names only the one for the destination.
  EXPECT_EQ(dialogs_.boxes,
            std::vector<std::string>{"info: Backup: Use \"Choose where to save the backup folder\" first."});
  EXPECT_EQ(heartbeats_, 0);
}

// Esc while the backup runs stops it at that refresh: the window stays, the box says what was
// copied and that the folder is incomplete, and no heartbeat starts. The bar says Esc stops it.
TEST_F(BackupPageTest, EscDuringARunStopsItAtThatRefresh) {
  TempDir dir;
  for (const char* name : {"a", "b", "c"}) writeFile(dir.path() / "data" / name, name);
  window_.show();
  window_.activateWindow();
  QApplication::processEvents();
  navigation("Backup")->click();
  dialogs_.answer(QString::fromStdString(dir / "dest"));
  page()->getPath();
  dialogs_.answer(QString::fromStdString(dir / "data"));
  page()->getFolder();
  field(page()->findChild<EntryRow*>())->setText("bk");
  QString barText;
  // The timer can fire only when events are processed, and click() returns only after the run, so
  // the key press arrives at the run's first refresh. The bar's text is read before the key press
  // because it is gone once the run has stopped.
  QTimer::singleShot(0, &window_, [&] {
    barText = bar().isTextVisible() ? bar().text() : QString();
    QTest::keyClick(&window_, Qt::Key_Escape);
  });

  StreamCapture capturedOut = captureStdout();
  runButton(page())->click();

  EXPECT_EQ(barText, "Esc to stop");
  // The three entries are the files a, b and c; a count of 0 shows that the stop came before the
  // first copy.
  EXPECT_EQ(dialogs_.boxes,
            std::vector<std::string>{"info: Backup: Stopped: copied 0 of 3 entries of " + dir / "data" +
                                     "; the backup in " + dir / "dest" + "/bk is incomplete"});
  EXPECT_EQ(capturedOut.text(), "");
  EXPECT_EQ(heartbeats_, 0);
  EXPECT_TRUE(window_.isVisible());
  // The target folder already exists although nothing was copied into it, hence "incomplete" in
  // the box.
  EXPECT_TRUE(fs::exists(dir.path() / "dest" / "bk"));
  EXPECT_FALSE(bar().isTextVisible());
  EXPECT_FALSE(bar().stopAction()->isEnabled());
}

}  // namespace
}  // namespace qm::test
