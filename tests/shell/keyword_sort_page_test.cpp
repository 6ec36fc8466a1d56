/*
 * Runs the page that moves text files holding any of the typed words into a new folder, then
 * checks the folder's tree, the log lines and the closing box.
 */
#include "tools/text/keyword_sort_page.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/shell/shell_fixture.h"
#include "tests/support/stream_capture.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

using KeywordSortPageTest = ShellFixture;

TEST_F(KeywordSortPageTest, RunMovesTheFilesHoldingTheTypedWords) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", "I like pears.");
  writeFile(dir.path() / "b.txt", "Apple pie");
  window_.show();
  navigation("Search Text File")->click();
  auto* page = this->page<Page6>();
  ASSERT_NE(page, nullptr);
  dialogs_.answer(QString::fromStdString(dir.str()));
  page->getPath();
  const QList<QLineEdit*> entries = page->findChildren<QLineEdit*>();
  // Guards the fixed indexes used below; a failed ASSERT ends the test before they are reached.
  ASSERT_GE(entries.size(), 3);
  // The rows in page order: the chosen folder, the new folder's name, the words.
  entries[1]->setText("found");
  entries[2]->setText("apple pear");

  StreamCapture capturedOut = captureStdout();
  runButton(page)->click();
  const std::string out = capturedOut.text();

  // The words are two separate needles matched by case: "pear" is found inside "pears" and moves
  // a.txt, while "apple" does not match "Apple", so b.txt stays.
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"b.txt", "found/", "found/a.txt"}));
  EXPECT_NE(out.find("Moved: a.txt\n"), std::string::npos);
  EXPECT_NE(out.find("b.txt\t>> \tWord not found\n"), std::string::npos);
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{"info: Text Scanner: Operation Completed [Undo]"});
  EXPECT_EQ(heartbeats_, 1);
}

}  // namespace
}  // namespace qm::test
