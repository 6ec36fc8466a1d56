#include "platform/console.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace qm {

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "cannot write to the console");
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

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
  // Each write carries whole lines and at most PIPE_BUF bytes, which a pipe never splits, so
  // a heartbeat's line can't land inside one of them; a longer line goes out alone.
  while (!pending_.empty()) {
    std::size_t end = pending_.size();
    if (end > PIPE_BUF) {
      const std::size_t lastBreak = pending_.rfind('\n', PIPE_BUF - 1);
      end = (lastBreak != std::string::npos ? lastBreak : pending_.find('\n')) + 1;
    }
    writeAll(fd_, std::string_view(pending_).substr(0, end));
    pending_.erase(0, end);
  }
}

}  // namespace qm
