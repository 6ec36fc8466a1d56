/*
 * Runs the page that extracts text from the images of a chosen folder, once with a real image and
 * once with no folder chosen. Both tests compare the standard output, the message box and the
 * heartbeat count.
 */
#include "tools/capture/image_text_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/shell/shell_fixture.h"
#include "tests/support/ocr_images.h"
#include "tests/support/stream_capture.h"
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
  // The new variable already hides the fixture's page() in its own initializer, so the call needs
  // this->.
  auto* page = this->page<Page5>();
  ASSERT_NE(page, nullptr);
  dialogs_.answer(QString::fromStdString(dir.str()));
  page->getPath();

  StreamCapture capturedOut = captureStdout();
  runButton(page)->click();
  const std::string out = capturedOut.text();

  const std::string text = readFile(dir.path() / "parsed_a.txt");
  // Recognised text is checked for missing words rather than compared as a whole.
  EXPECT_EQ(missingWords(kHelloWorldPng, text), std::vector<std::string>{}) << text;
  // The output repeats the result file's path and then its full text.
  EXPECT_NE(out.find(dir / "parsed_a.txt" + "\n" + text + "\n"), std::string::npos) << out;
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{kCompleted});
  EXPECT_EQ(heartbeats_, 1);
}

// A cancelled dialog gives an empty path, which can't be listed.
TEST_F(ImageTextPageTest, RunAfterACancelledDialogEndsWithDidntWork) {
  auto* page = this->page<Page5>();
  ASSERT_NE(page, nullptr);
  page->getPath();

  StreamCapture capturedOut = captureStdout();
  runButton(page)->click();
  const std::string out = capturedOut.text();

  EXPECT_NE(out.find("didn't work\n"), std::string::npos) << out;
  // The heading puts "(no folder chosen)" in place of the empty path, while the reason below keeps
  // it empty, which leaves the gap before the colon. A failed run still counts a heartbeat.
  EXPECT_EQ(dialogs_.boxes,
            std::vector<std::string>{"error: Image Text Extractor: Failed on (no folder chosen):\n"
                                     "cannot list : No such file or directory"});
  EXPECT_EQ(heartbeats_, 1);
}

}  // namespace
}  // namespace qm::test
