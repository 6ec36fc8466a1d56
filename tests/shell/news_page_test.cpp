#include "tools/capture/news_page.h"

#include <gtest/gtest.h>

#include "shell/rows.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/stream_capture.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

class NewsPageTest : public ShellFixture {
 protected:
  NewsPageTest() {
    server_.http().Get("/story", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<span class=\"timestamp__date--published\">Today</span>", "text/html");
    });
    server_.start();
  }

  // Chooses dir/saved as the destination, types address and presses Run; returns stdout.
  std::string runWith(const std::string& address) {
    navigation("News Article Text Extract")->click();
    auto* page = this->page<htmlExtract>();
    dialogs_.answer(QString::fromStdString(dir_ / "saved"));
    page->getDest();
    field(page->findChild<EntryRow*>())->setText(QString::fromStdString(address));
    StreamCapture capturedOut = captureStdout();
    runButton(page)->click();
    return capturedOut.text();
  }

  LoopbackServer server_;
  TempDir dir_;
};

TEST_F(NewsPageTest, RunSavesTheArticleAndStartsAHeartbeat) {
  const std::string out = runWith(server_.url("/story"));
  EXPECT_EQ(readFile(dir_.path() / "saved.txt"), "Today\n\n");
  EXPECT_EQ(out, "Today\n[]\n");
  EXPECT_EQ(dialogs_.opened, std::vector<DialogKind>{DialogKind::SaveFile});
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{"info: Website Text Extract: Operation Completed"});
  EXPECT_EQ(heartbeats_, 1);
}

TEST_F(NewsPageTest, FailedRequestShowsTheReportInAnErrorBoxAndNoHeartbeat) {
  StreamCapture capturedErr = captureStderr();
  runWith("example");
  const std::string err = capturedErr.text();
  EXPECT_NE(err.find("\"example\""), std::string::npos) << err;
  EXPECT_EQ(readFile(dir_.path() / "saved.txt"), "");
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(dialogs_.boxes,
            std::vector<std::string>{"error: Website Text Extract: " + err.substr(0, err.size() - 1)});
  EXPECT_EQ(heartbeats_, 0);
}

}  // namespace
}  // namespace qm::test
