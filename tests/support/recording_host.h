#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/host.h"

namespace qm::test {

// A host that keeps everything an operation says, in order, so a test can assert on the
// whole story. Each event is one line: "trace: ...", "failure: ...", "info: TITLE: TEXT",
// "error: TITLE: TEXT", "failed: TITLE: TEXT" (the closing box of a run in which something
// failed), "stopped: TITLE: TEXT" (the closing box of a stopped run), "bar: start" / "bar: refresh" / "bar:
// stop".
class RecordingHost : public ToolHost {
 public:
  void trace(std::string_view line) override;
  void reportFailure(std::string_view what) override;
  void inform(std::string_view title, std::string_view text) override;
  void error(std::string_view title, std::string_view text) override;
  void failed(std::string_view title, std::string_view text) override;
  void refuse(BoxKind kind, std::string_view title, std::string_view text) override;
  void stopped(std::string_view title, std::string_view text) override;
  void offerUndo(std::string_view run) override { offeredUndo_ = run; }
  void startBar() override;
  void refreshBar() override;
  void stopBar() override;

  // Everything, in order.
  const std::vector<std::string>& events() const { return events_; }
  // Everything but "bar: refresh", for a run whose refreshes come with time rather than with
  // its items (a fetch that keeps the window alive).
  std::vector<std::string> eventsBesidesRefreshes() const;
  // Only the console trace lines.
  const std::vector<std::string>& traces() const { return traces_; }
  // Only the boxes, as "info: TITLE: TEXT" / "error: TITLE: TEXT" / "failed: TITLE: TEXT" /
  // "stopped: TITLE: TEXT".
  std::vector<std::string> boxes() const;
  // Only the failure reports.
  std::vector<std::string> failures() const;
  int count(std::string_view event) const;
  // True once the run has ended at one of its input checks (its box is recorded as info or error).
  bool inputRefused() const { return inputRefused_; }
  // The run the closing box offered to undo, or nothing.
  const std::string& offeredUndo() const { return offeredUndo_; }

 private:
  std::vector<std::string> events_;
  std::vector<std::string> traces_;
  bool inputRefused_ = false;
  std::string offeredUndo_;
};

}  // namespace qm::test
