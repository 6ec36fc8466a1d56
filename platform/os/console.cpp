#include "platform/os/console.h"

#include <system_error>

#include "platform/os/console_system.h"

namespace qm {

LineGatherer::~LineGatherer() {
  try {
    flush();
  } catch (const std::system_error&) {
    // The console is gone (a closed pipe); there is nobody left to tell.
  }
}

void LineGatherer::add(std::string_view line) {
  pending_.append(line);
  pending_.push_back('\n');
  if (pending_.size() >= limit_) flush();
}

void LineGatherer::flush() {
  // Each write carries whole lines and at most kWholePipeWrite bytes, which a pipe never
  // splits, so a heartbeat's line can't land inside one of them; a longer line goes out alone.
  // The pieces are written from a moving view and the buffer emptied once, so flushing costs
  // what it writes; after a failed write the buffer keeps what was not written.
  std::string_view rest(pending_);
  try {
    while (!rest.empty()) {
      std::size_t end = rest.size();
      if (end > native::kWholePipeWrite) {
        const std::size_t lastBreak = rest.rfind('\n', native::kWholePipeWrite - 1);
        end = (lastBreak != std::string_view::npos ? lastBreak : rest.find('\n')) + 1;
      }
      writeAll(fd_, rest.substr(0, end));
      rest.remove_prefix(end);
    }
  } catch (...) {
    pending_.erase(0, pending_.size() - rest.size());
    throw;
  }
  pending_.clear();
}

}  // namespace qm
