/*
 * Drives the text-removal page through the real window: scripted dialogs supply the source and
 * destination, and one Run click is judged by the written file, standard output, the message box
 * and the heartbeat count.
 */
#include "tools/text/removal_page.h"

#include <gtest/gtest.h>

#include "shell/rows.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/stream_capture.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

using RemovalPageTest = ShellFixture;

TEST_F(RemovalPageTest, RunDeletesTheTypedTextFromTheChosenFile) {
  TempDir dir;
  writeFile(dir.path() / "notes.txt", "the cat sat\nno match\n");
  navigation("Quick Edit Text File")->click();
  auto* page = this->page<Page4>();
  ASSERT_NE(page, nullptr);
  // Queued before getPath(), because an empty queue counts as a cancelled dialog.
  dialogs_.answer(QString::fromStdString(dir / "notes.txt"));
  page->getPath();
  dialogs_.answer(QString::fromStdString(dir / "clean"));
  page->getDest();
  // The tool never replaces a file, so its save dialog asks nothing about replacing one.
  EXPECT_EQ(dialogs_.opened, (std::vector<DialogKind>{DialogKind::OpenFile, DialogKind::SaveNewFile}));
  const QList<EntryRow*> entries = page->findChildren<EntryRow*>();
  ASSERT_EQ(entries.size(), 1);
  // The leading space matters: removing "cat" alone would leave two spaces between "the" and
  // "sat".
  field(entries[0])->setText(" cat");

  StreamCapture capturedOut = captureStdout();
  runButton(page)->click();
  const std::string out = capturedOut.text();

  EXPECT_EQ(readFile(dir.path() / "clean.txt"), "the sat\nno match\n");
  // Unlike in the file, an empty line follows each printed line.
  EXPECT_NE(out.find("the sat\n\nno match\n\n"), std::string::npos) << out;
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{"info: Remove Text: Operation Completed"});
  EXPECT_EQ(heartbeats_, 1);
}

}  // namespace
}  // namespace qm::test
