#include "shell/page.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "shell/processing_bar.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/stream_capture.h"

namespace qm::test {
namespace {

// A page with two choosers and an entry whose operation the test decides.
class TestPage : public Page {
 public:
  TestPage(ShellContext& shell, QWidget* parent) : Page(shell, "Test\npage", parent) {
    operation = [](const Arguments&, ToolHost&) {};
    folder = addChooserRow("Choose a folder", DialogKind::ChooseFolder, &TestPage::getFolder);
    file = addChooserRow("Name a file", DialogKind::SaveFile, &TestPage::getDest);
    words = addEntryRow("Type words:");
    addRunRow({words, folder, file}, kTestOperation);
  }

  void getFolder() { folder->choose(); }
  void getDest() { file->choose(); }

  ChooserRow* folder;
  ChooserRow* file;
  EntryRow* words;
  // What the page's Run does: a table row runs a plain function, which calls this.
  static inline std::function<void(const Arguments&, ToolHost&)> operation;
  static constexpr Operation kTestOperation{"test",
                                            "WORDS FOLDER FILE",
                                            3,
                                            "Test Tool",
                                            [](const Arguments& a, ToolHost& host) { operation(a, host); },
                                            nullptr};
};

// A page whose Run row lists one row fewer than its operation takes.
class ShortPage : public Page {
 public:
  ShortPage(ShellContext& shell, QWidget* parent) : Page(shell, "Short", parent) {
    folder_ = addChooserRow("Choose a folder", DialogKind::ChooseFolder, &ShortPage::getFolder);
    const EntryRow* words = addEntryRow("Type words:");
    addRunRow({words, folder_}, TestPage::kTestOperation);
  }

  void getFolder() { folder_->choose(); }

 private:
  ChooserRow* folder_;
};

class PageTest : public ShellFixture {
 protected:
  PageTest() : page_(new TestPage(window_.shell(), &view())) {}

  void chooseBoth() {
    dialogs_.answer("/in");
    page_->folder->choose();
    dialogs_.answer("/out/name");
    page_->file->choose();
  }

  TestPage* page_;
};

TEST_F(PageTest, ChooserRowShowsOnlyTheNewPathAndStaysDisabled) {
  ChooserRow& row = *page_->folder;
  EXPECT_FALSE(field(&row)->isEnabled());
  EXPECT_EQ(row.value(), std::nullopt);

  dialogs_.answer("/first/folder");
  row.choose();
  EXPECT_EQ(field(&row)->text(), "/first/folder");

  // While the dialog is open the display is enabled, cleared, and nothing is remembered.
  dialogs_.whileOpen([&] {
    EXPECT_TRUE(field(&row)->isEnabled());
    EXPECT_EQ(field(&row)->text(), "");
    EXPECT_EQ(row.value(), std::nullopt);
  });
  dialogs_.answer("/second");
  row.choose();
  EXPECT_EQ(field(&row)->text(), "/second");
  EXPECT_EQ(row.value(), "/second");
  EXPECT_FALSE(field(&row)->isEnabled());
  EXPECT_EQ(field(&row)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(PageTest, CancelledDialogLeavesAnEmptyPathThatRunPassesOn) {
  chooseBoth();
  page_->folder->choose();  // no answer queued: cancelled
  EXPECT_EQ(field(page_->folder)->text(), "");
  EXPECT_EQ(page_->folder->value(), "");
  Arguments seen;
  page_->operation = [&](const Arguments& a, ToolHost&) { seen = a; };
  runButton(page_)->click();
  EXPECT_EQ(seen, (Arguments{"", "", "/out/name"}));
}

TEST_F(PageTest, EachChooserOpensItsOwnDialog) {
  chooseBoth();
  EXPECT_EQ(dialogs_.opened, (std::vector<DialogKind>{DialogKind::ChooseFolder, DialogKind::SaveFile}));
}

// Each row's dialog opens in the folder last chosen on that row (a cancelled dialog keeps it),
// else in the home folder, never in the working directory.
TEST_F(PageTest, EachDialogStartsInItsRowsLastFolderElseHome) {
  chooseBoth();
  page_->folder->choose();  // cancelled
  dialogs_.answer("/in/deeper");
  page_->folder->choose();
  page_->file->choose();
  EXPECT_EQ(dialogs_.startFolders,
            (std::vector<QString>{QDir::homePath(), QDir::homePath(), "/in", "/in", "/out"}));
}

// A path longer than the display shows its start and its end; the tooltip and the value hold
// the whole path.
TEST_F(PageTest, LongPathIsElidedInTheMiddleAndKeptWhole) {
  const QString path = "/start/" + QString(300, 'x') + "/the-end.txt";
  dialogs_.answer(path);
  page_->file->choose();
  const QLineEdit& display = *field(page_->file);
  EXPECT_TRUE(display.text().startsWith("/start/")) << display.text().toStdString();
  EXPECT_TRUE(display.text().endsWith("/the-end.txt")) << display.text().toStdString();
  EXPECT_LE(display.fontMetrics().horizontalAdvance(display.text()), display.contentsRect().width());
  EXPECT_EQ(display.toolTip(), path);
  EXPECT_EQ(page_->file->value(), path.toStdString());
  dialogs_.answer("/short");
  page_->file->choose();
  EXPECT_EQ(display.text(), "/short");
  EXPECT_EQ(display.toolTip(), "");
}

TEST_F(PageTest, RunPassesTypedTextUnchangedInTheOperationsOrder) {
  chooseBoth();
  field(page_->words)->setText("  two  words ");
  Arguments seen;
  page_->operation = [&](const Arguments& a, ToolHost&) { seen = a; };
  runButton(page_)->click();
  EXPECT_EQ(seen, (Arguments{"  two  words ", "/in", "/out/name"}));
  EXPECT_EQ(heartbeats_, 1);
}

TEST_F(PageTest, RunRowWithTooFewRowsForItsOperationIsRefused) {
  EXPECT_THROW(ShortPage(window_.shell(), &view()), std::logic_error);
}

// The box, titled with the tool's title, names the first chooser in the operation's order that
// was never used, by its button's caption.
TEST_F(PageTest, RunWithAChooserNeverUsedNamesItInABoxAndRunsNothing) {
  bool ran = false;
  page_->operation = [&](const Arguments&, ToolHost&) { ran = true; };
  for (const char* caption : {"Choose a folder", "Name a file"}) {
    SCOPED_TRACE(caption);
    dialogs_.boxes.clear();
    StreamCapture capturedErr = captureStderr();
    runButton(page_)->click();
    const std::string err = capturedErr.text();
    EXPECT_FALSE(ran);
    EXPECT_NE(err.find(caption), std::string::npos) << err;
    EXPECT_EQ(dialogs_.boxes,
              std::vector<std::string>{"info: Test Tool: Use \"" + std::string(caption) + "\" first."});
    EXPECT_EQ(heartbeats_, 0);
    dialogs_.answer("/in");
    page_->folder->choose();
  }
}

// A person at the window never sees the error stream: the report is shown in an error box titled
// with the tool's title, and the bar stops.
TEST_F(PageTest, UnhandledFailureIsReportedShownInAnErrorBoxAndStopsTheBar) {
  chooseBoth();
  page_->operation = [](const Arguments&, ToolHost& host) {
    host.startBar();
    host.trace("before the failure");
    throw std::runtime_error("cannot copy /in/x: Permission denied");
  };
  StreamCapture capturedOut = captureStdout();
  StreamCapture capturedErr = captureStderr();
  runButton(page_)->click();
  const std::string err = capturedErr.text();
  const std::string out = capturedOut.text();
  EXPECT_EQ(out, "before the failure\n");
  EXPECT_EQ(err, "cannot copy /in/x: Permission denied\n");
  EXPECT_EQ(dialogs_.boxes,
            std::vector<std::string>{"error: Test Tool: cannot copy /in/x: Permission denied"});
  EXPECT_EQ(heartbeats_, 0);
  EXPECT_FALSE(bar().running());
  EXPECT_EQ(bar().value(), 0);
}

// Standard output sent to /dev/full for the life of the object: every write to it fails.
class FullStdout {
 public:
  FullStdout() : saved_(::dup(1)) {
    const int full = ::open("/dev/full", O_WRONLY);
    EXPECT_GE(full, 0);
    ::dup2(full, 1);
    ::close(full);
  }
  ~FullStdout() {
    ::dup2(saved_, 1);
    ::close(saved_);
  }

 private:
  int saved_;
};

TEST_F(PageTest, AConsoleThatCannotBeWrittenStillGetsTheFailureReported) {
  chooseBoth();
  page_->operation = [](const Arguments&, ToolHost& host) {
    host.trace("lost on a full disk");
    throw std::runtime_error("cannot copy /in/x: Permission denied");
  };
  StreamCapture capturedErr = captureStderr();
  {
    const FullStdout full;
    EXPECT_NO_THROW(runButton(page_)->click());
  }
  EXPECT_EQ(capturedErr.text(), "cannot copy /in/x: Permission denied\n");
  EXPECT_EQ(heartbeats_, 0);
}

TEST_F(PageTest, GatheredTraceGoesOutBeforeEachBox) {
  chooseBoth();
  page_->operation = [&](const Arguments&, ToolHost& host) {
    host.trace("one");
    host.trace("two");
    host.error("Test", "Stopped");
    host.trace("three");
    host.inform("Test", "Operation Completed");
  };
  std::vector<std::string> outAtBox;
  std::optional<StreamCapture> capturedOut;
  dialogs_.onBox = [&] {
    std::fflush(stdout);
    outAtBox.push_back(capturedOut->text());
    capturedOut.emplace(StreamCapture::Stream::Output);
  };
  capturedOut.emplace(StreamCapture::Stream::Output);
  runButton(page_)->click();
  EXPECT_EQ(capturedOut->text(), "");
  EXPECT_EQ(outAtBox, (std::vector<std::string>{"one\ntwo\n", "three\n"}));
  EXPECT_EQ(dialogs_.boxes,
            (std::vector<std::string>{"error: Test: Stopped", "info: Test: Operation Completed"}));
}

TEST_F(PageTest, RunPressedInsideARefreshRunsNestedAndItsHeartbeatComesFirst) {
  chooseBoth();
  std::vector<std::string> story;
  window_.shell().startHeartbeat = [&] { story.push_back("heartbeat"); };
  int depth = 0;
  page_->operation = [&](const Arguments&, ToolHost& host) {
    const int run = ++depth;
    story.push_back("run " + std::to_string(run) + " starts");
    host.startBar();
    if (run == 1) {
      QTimer::singleShot(0, runButton(page_), &QPushButton::click);
      host.refreshBar();
      host.refreshBar();
    } else {
      host.stopBar();
    }
    story.push_back("run " + std::to_string(run) + " ends, bar " + std::to_string(bar().value()));
  };
  runButton(page_)->click();
  EXPECT_EQ(story, (std::vector<std::string>{"run 1 starts", "run 2 starts", "run 2 ends, bar 0", "heartbeat",
                                             "run 1 ends, bar 0", "heartbeat"}));
  EXPECT_FALSE(bar().running());
}

TEST_F(PageTest, ClosingTheWindowDuringARunEndsTheToolWithoutBoxOrHeartbeat) {
  chooseBoth();
  window_.show();
  bool touchedAfterRefresh = false;
  page_->operation = [&](const Arguments&, ToolHost& host) {
    host.startBar();
    host.trace("handled before the close");
    QTimer::singleShot(0, &window_, &QWidget::close);
    host.refreshBar();
    touchedAfterRefresh = true;
    host.inform("Test", "Operation Completed");
  };
  StreamCapture capturedOut = captureStdout();
  runButton(page_)->click();
  EXPECT_EQ(capturedOut.text(), "handled before the close\n");
  EXPECT_FALSE(window_.isVisible());
  EXPECT_FALSE(touchedAfterRefresh);
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_EQ(heartbeats_, 0);
}

// A stop that the tool lets through (it has no stop guard of its own) ends the run at that
// refresh with a plain "Stopped" box and the bar stopped, the window kept, and no heartbeat. A
// stop asked for after the bar stopped is dropped: the next run is not stopped by it.
TEST_F(PageTest, AStopTheToolLetsThroughEndsTheRunWithAStoppedBox) {
  chooseBoth();
  window_.show();
  bool touchedAfterRefresh = false;
  page_->operation = [&](const Arguments&, ToolHost& host) {
    host.startBar();
    QTimer::singleShot(0, &window_, [this] { bar().stopAction()->trigger(); });
    host.refreshBar();
    touchedAfterRefresh = true;
  };
  runButton(page_)->click();
  EXPECT_FALSE(touchedAfterRefresh);
  EXPECT_EQ(dialogs_.boxes, std::vector<std::string>{"info: Test Tool: Stopped"});
  EXPECT_FALSE(bar().running());
  EXPECT_EQ(heartbeats_, 0);
  EXPECT_TRUE(window_.isVisible());

  page_->operation = [&](const Arguments&, ToolHost& host) {
    host.startBar();
    host.refreshBar();
    bar().stopAction()->trigger();
    host.stopBar();
    host.startBar();
    host.refreshBar();
    host.stopBar();
    host.inform("Test Tool", "Operation Completed");
  };
  runButton(page_)->click();
  EXPECT_EQ(dialogs_.boxes.back(), "info: Test Tool: Operation Completed");
  EXPECT_EQ(heartbeats_, 1);
}

TEST_F(PageTest, AfterTheWindowClosedEveryWindowCallOfAToolFailsAsClosed) {
  chooseBoth();
  window_.close();
  int reached = 0;
  page_->operation = [&](const Arguments&, ToolHost& host) {
    ++reached;
    host.inform("Test", "too late");
    ++reached;
  };
  runButton(page_)->click();
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_EQ(heartbeats_, 0);
}

}  // namespace
}  // namespace qm::test
