#include "tools/run_failures.h"

#include <utility>

namespace qm {

void RunFailures::add(std::string entry, std::string reason) {
  failures_.push_back({std::move(entry), std::move(reason)});
}

void RunFailures::close(std::string_view title, ToolHost& host) const {
  if (failures_.empty()) {
    host.inform(title, "Operation Completed");
  } else {
    host.failed(title, text());
  }
}

std::string RunFailures::text() const {
  if (failures_.empty()) return {};
  if (failures_.size() == 1) return "Failed on " + failures_[0].entry + ":\n" + failures_[0].reason;
  std::string text = std::to_string(failures_.size()) + " entries failed";
  text += failures_.size() > kNamed ? ", the first " + std::to_string(kNamed) + " of them:" : ":";
  for (std::size_t i = 0; i < failures_.size() && i < kNamed; ++i) {
    text += "\n" + failures_[i].entry + ": " + failures_[i].reason;
  }
  return text;
}

}  // namespace qm
