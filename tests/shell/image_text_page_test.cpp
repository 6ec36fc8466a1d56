#include "tools/capture/image_text_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/shell/shell_fixture.h"
#include "tests/support/ocr_images.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

using ImageTextPageTest = ShellFixture;

const std::string kCompleted = "info: Image Text Extractor: Operation Completed";

TEST_F(ImageTextPageTest, RunReadsTheChosenFolderAndStartsAHeartbeat) {
  TempDir dir;
  copyFixture(kHelloWorldPng, dir.path() / "a.png");
  window_.show();
  navigation("Grab Text from Image")->click();
  auto* page = qobject_cast<Page5*>(window_.mainView().pages()[3]);
  ASSERT_NE(page, nullptr);
  dialogs_.answer(QString::fromStdString(dir.str()));
  page->getPath();

  testing::internal::CaptureStdout();
  page->runButton()->click();
  const std::string out = testing::internal::GetCapturedStdout();

  const std::string text = readFile(dir.path() / "parsed_a.txt");
  EXPECT_EQ(missingWords(kHelloWorldPng, text), std::vector<std::string>{}) << text;
  EXPECT_NE(out.find(dir / "parsed_a.txt" + "\n" + text + "\n"), std::string::npos) << out;
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{kCompleted});
  EXPECT_EQ(heartbeats_, 1);
}

// A cancelled dialog gives an empty path, which can't be listed.
TEST_F(ImageTextPageTest, RunAfterACancelledDialogEndsWithDidntWork) {
  auto* page = qobject_cast<Page5*>(window_.mainView().pages()[3]);
  ASSERT_NE(page, nullptr);
  page->getPath();

  testing::internal::CaptureStdout();
  page->runButton()->click();
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_NE(out.find("didn't work\n"), std::string::npos) << out;
  EXPECT_EQ(dialogs_.boxes,
            std::vector<std::string>{"error: Image Text Extractor: Failed on (no folder chosen):\n"
                                     "cannot list : No such file or directory"});
  EXPECT_EQ(heartbeats_, 1);
}

}  // namespace
}  // namespace qm::test
