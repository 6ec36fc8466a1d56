#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/host.h"

namespace qm {

// The handled failures of one run and the box that closes it. It keeps the first few failures,
// in the order they happened, and counts the rest, so a run over many bad entries stays small.
class RunFailures {
 public:
  // What the error stream is told of a handled failure: its reason, which names the entry where
  // the failure's own text does, or the reason followed by ": ENTRY" where it does not.
  enum class Report { reason, reasonAndEntry };

  // Notes that the entry named entry failed, for reason (the failure's own text).
  void add(std::string entry, std::string reason);
  // The handled-failure step, in this order: reports the failure on the host's error stream (as
  // report says), writes line to the console and notes that entry failed for reason.
  void handle(ToolHost& host, std::string_view line, const std::string& entry, const std::string& reason,
              Report report = Report::reason);
  bool empty() const { return count_ == 0; }

  // The closing box of the run: "Operation Completed" when nothing failed, otherwise
  // host.failed with what failed (see text).
  // note, when given, is added to the box's text.
  void close(std::string_view title, ToolHost& host, const std::string& note = {}) const;
  // The closing box of a run that was stopped: host.stopped with text (what the run did, "Stopped:
  // ..."), then, when something failed before the stop, a blank line and what failed, then note.
  void closeStopped(std::string_view title, ToolHost& host, const std::string& text,
                    const std::string& note = {}) const;

  // What failed: the one entry and its reason, or how many entries failed and the first few
  // of them, each with its reason.
  std::string text() const;

  // How many failures text names one by one.
  static constexpr std::size_t kNamed = 3;

 private:
  struct Failure {
    std::string entry;
    std::string reason;
  };
  std::vector<Failure> failures_;
  std::size_t count_ = 0;
};

}  // namespace qm
