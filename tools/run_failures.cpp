/*
 * Gathers a run's handled failures and words its closing box; both closing methods take the
 * failure part from text().
 */
#include "tools/run_failures.h"

#include <utility>

namespace qm {

void RunFailures::add(std::string entry, std::string reason) {
  ++count_;
  // Failures past kNamed are only counted, so count_ can exceed failures_.size().
  if (failures_.size() < kNamed) failures_.push_back({std::move(entry), std::move(reason)});
}

void RunFailures::handle(ToolHost& host, std::string_view line, const std::string& entry,
                         const std::string& reason, Report report) {
  host.reportFailure(report == Report::reason ? reason : reason + ": " + entry);
  host.trace(line);
  add(entry, reason);
}

void RunFailures::close(std::string_view title, ToolHost& host, const std::string& note) const {
  if (empty()) {
    host.inform(title, "Operation Completed" + note);
  } else {
    host.failed(title, text() + note);
  }
}

void RunFailures::closeStopped(std::string_view title, ToolHost& host, const std::string& text,
                               const std::string& note) const {
  // The parameter text hides the method of that name, hence this->.
  host.stopped(title, empty() ? text + note : text + "\n\n" + this->text() + note);
}

std::string RunFailures::text() const {
  if (empty()) return {};
  // add stores the first kNamed failures, so failures_[0] exists here.
  if (count_ == 1) return "Failed on " + failures_[0].entry + ":\n" + failures_[0].reason;
  std::string text = std::to_string(count_) + " entries failed";
  // Five failures read "5 entries failed, the first 3 of them:", while three read "3 entries
  // failed:".
  text += count_ > kNamed ? ", the first " + std::to_string(kNamed) + " of them:" : ":";
  for (const Failure& failure : failures_) text += "\n" + failure.entry + ": " + failure.reason;
  return text;
}

}  // namespace qm
