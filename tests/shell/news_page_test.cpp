#include "tools/capture/news_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "shell/rows.h"
#include "shell/text_file_save_dialog.h"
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
    // A date that comes a byte every 50 ms until the test ends (10 s at the most).
    server_.http().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider(
          "application/octet-stream", [this](size_t, httplib::DataSink& sink) {
            const std::string start = "<span class=\"timestamp__date--published\">";
            sink.write(start.data(), start.size());
            for (int i = 0; i < 200 && !testEnded_; ++i) {
              std::this_thread::sleep_for(std::chrono::milliseconds(50));
              if (!sink.write("x", 1)) {
                clientLeft_ = true;
                return false;
              }
            }
            sink.done();
            return true;
          });
    });
    server_.start();
  }
  ~NewsPageTest() override { testEnded_ = true; }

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

  std::atomic<bool> testEnded_{false};
  std::atomic<bool> clientLeft_{false};
  LoopbackServer server_;
  TempDir dir_;
};

TEST_F(NewsPageTest, RunSavesTheArticleAndStartsAHeartbeat) {
  const std::string out = runWith(server_.url("/story"));
  EXPECT_EQ(readFile(dir_.path() / "saved.txt"), "Today\n\n");
  EXPECT_EQ(out, "Today\n[]\n");
  EXPECT_EQ(dialogs_.opened, std::vector<DialogKind>{DialogKind::SaveTextFile});
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{"info: Website Text Extract: Operation Completed"});
  EXPECT_EQ(heartbeats_, 1);
}

TEST_F(NewsPageTest, FailedRequestShowsTheReportInAnErrorBoxAndNoHeartbeat) {
  StreamCapture capturedErr = captureStderr();
  runWith("example");
  const std::string err = capturedErr.text();
  EXPECT_NE(err.find("\"example\""), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "saved.txt"));
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(dialogs_.boxes,
            std::vector<std::string>{"error: Website Text Extract: " + err.substr(0, err.size() - 1)});
  EXPECT_EQ(heartbeats_, 0);
}

// The window is refreshed while the page is awaited, so it can be closed then: the request ends
// at once, with no box, no heartbeat and no article.
TEST_F(NewsPageTest, ClosingTheWindowDuringTheFetchEndsTheRequestQuietly) {
  window_.show();
  int refreshes = 0;
  QTimer counter;
  QObject::connect(&counter, &QTimer::timeout, [&] {
    if (++refreshes == 5) window_.close();
  });
  counter.start(0);
  runWith(server_.url("/slow"));
  counter.stop();
  EXPECT_FALSE(window_.isVisible());
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_EQ(heartbeats_, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
  // The server finds the connection gone at its next byte.
  for (int i = 0; i < 500 && !clientLeft_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(clientLeft_);
}

// The news save dialog adds ".txt" to a name that lacks it before it looks for a file to
// replace, so its question is about the file the article is written to.
TEST(TextFileSaveDialogTest, AsksAboutTheNameWithItsEnding) {
  TempDir dir;
  writeFile(dir.path() / "keep.txt", "old");
  const QString kAsked = "keep.txt already exists.\nDo you want to replace it?";
  struct Typed {
    QString name;
    QString chosen;
    QString question;
  };
  QString question;
  for (const Typed& row : std::vector<Typed>{{"keep", "keep.txt", kAsked},
                                             {"keep.txt", "keep.txt", kAsked},
                                             {"river", "river.txt", ""},
                                             {"notes.md", "notes.md.txt", ""}}) {
    question.clear();
    TextFileSaveDialog dialog(nullptr, QString::fromStdString(dir.path().string()));
    QTimer::singleShot(0, &dialog, [&] {
      dialog.findChild<QLineEdit*>("fileNameEdit")->setText(row.name);
      // Answers the replace question, if the dialog asks one.
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          question = box->text();
          box->button(QMessageBox::Yes)->click();
        }
      });
      dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted) << row.name.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.selectedFiles().value(0).toStdString(), (dir.path() / row.chosen.toStdString()).string())
        << row.name.toStdString();
    EXPECT_EQ(question.toStdString(), row.question.toStdString()) << row.name.toStdString();
  }
}

}  // namespace
}  // namespace qm::test
