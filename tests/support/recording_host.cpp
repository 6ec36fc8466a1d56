/*
 * Turns each call an operation makes on its host into one prefixed line at the end of events_, and
 * answers a test's questions by filtering that list. The text of each prefix is thus shared
 * between the writers and the filters and must change in both. Nothing is locked, so calls must
 * not overlap across threads.
 */
#include "tests/support/recording_host.h"

#include <algorithm>

namespace qm::test {

void RecordingHost::trace(std::string_view line) {
  events_.push_back("trace: " + std::string(line));
  traces_.emplace_back(line);
}

void RecordingHost::reportFailure(std::string_view what) {
  events_.push_back("failure: " + std::string(what));
}

void RecordingHost::inform(std::string_view title, std::string_view text) {
  events_.push_back("info: " + std::string(title) + ": " + std::string(text));
}

void RecordingHost::error(std::string_view title, std::string_view text) {
  events_.push_back("error: " + std::string(title) + ": " + std::string(text));
}

void RecordingHost::failed(std::string_view title, std::string_view text) {
  events_.push_back("failed: " + std::string(title) + ": " + std::string(text));
}

void RecordingHost::stopped(std::string_view title, std::string_view text) {
  events_.push_back("stopped: " + std::string(title) + ": " + std::string(text));
}

// Sets the flag, then records the box through error or inform, so in events_ it looks like any
// other box and only inputRefused_ tells it apart. A kind other than error becomes an info line.
void RecordingHost::refuse(BoxKind kind, std::string_view title, std::string_view text) {
  inputRefused_ = true;
  if (kind == BoxKind::error)
    error(title, text);
  else
    inform(title, text);
}

void RecordingHost::startBar() { events_.emplace_back("bar: start"); }
void RecordingHost::refreshBar() { events_.emplace_back("bar: refresh"); }
void RecordingHost::stopBar() { events_.emplace_back("bar: stop"); }

std::vector<std::string> RecordingHost::eventsBesidesRefreshes() const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e != "bar: refresh") out.push_back(e);
  return out;
}

std::vector<std::string> RecordingHost::boxes() const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.starts_with("info: ") || e.starts_with("error: ") || e.starts_with("failed: ") ||
        e.starts_with("stopped: "))
      out.push_back(e);
  return out;
}

std::vector<std::string> RecordingHost::failures() const {
  std::vector<std::string> out;
  // The 9 is the length of "failure: ", so "failure: disk full" gives "disk full". Closing boxes
  // start with "failed: " and do not match.
  for (const auto& e : events_)
    if (e.starts_with("failure: ")) out.push_back(e.substr(9));
  return out;
}

// Compares whole lines, not prefixes: "bar: start" is found, "bar" alone counts 0.
int RecordingHost::count(std::string_view event) const {
  return static_cast<int>(std::count(events_.begin(), events_.end(), event));
}

}  // namespace qm::test
