#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/os/console.h"
#include "tools/host.h"

namespace qm {

// The headless host: the trace on stdout, failure reports and one line per message box on
// stderr ("[info] TITLE: TEXT" or "[error] TITLE: TEXT", line breaks in TEXT written as \n). A spinner on
// stderr stands for the progress bar, only when stderr is a terminal. The trace is gathered and
// written in pieces of whole lines: before each box and failure report, when the bar stops, at
// each refresh while stdout is a terminal (a person watches it), and otherwise at the first
// refresh kTracePause after the last piece, so that a file or pipe gets the lines a few times a
// second rather than one write per item. Once Ctrl+C has arrived (catchInterrupt), checkStop and
// each refresh throw StopRequested.
class CliHost : public ToolHost {
 public:
  CliHost();
  ~CliHost() override;

  void trace(std::string_view line) override;
  void reportFailure(std::string_view what) override;
  void inform(std::string_view title, std::string_view text) override;
  void error(std::string_view title, std::string_view text) override;
  void failed(std::string_view title, std::string_view text) override;
  void refuse(BoxKind kind, std::string_view title, std::string_view text) override;
  void stopped(std::string_view title, std::string_view text) override;
  void checkStop() override;
  void startBar() override;
  void refreshBar() override;
  // A refresh writes the trace and checks for a stop: nothing else runs in it.
  bool refreshRunsOtherWork() const override { return false; }
  void stopBar() override;

  // Writes out the gathered trace lines. The first failed write of the trace throws; from then on
  // the trace is dropped, so that one failure is told once (a closed pipe gives one report).
  void flush();
  // True once a write of the trace has failed.
  bool traceFailed() const { return traceFailed_; }
  // True once the run has closed with failed: some item of it failed.
  bool runFailed() const { return runFailed_; }
  // True once the run has ended at one of its input checks.
  bool inputRefused() const { return inputRefused_; }
  // True once the run has closed with stopped: Ctrl+C stopped it.
  bool runStopped() const { return runStopped_; }

 private:
  static constexpr std::chrono::milliseconds kTracePause{100};

  void box(std::string_view kind, std::string_view title, std::string_view text);
  void clearSpinner();
  bool traceDue() const;

  LineGatherer out_{kStdout};
  bool spinnerShown_ = false;
  bool barRunning_ = false;
  bool runFailed_ = false;
  bool inputRefused_ = false;
  bool runStopped_ = false;
  bool traceFailed_ = false;
  unsigned ticks_ = 0;
  bool stderrIsTerminal_;
  bool stdoutIsTerminal_;
  std::chrono::steady_clock::time_point lastFlush_ = std::chrono::steady_clock::now();
};

}  // namespace qm
