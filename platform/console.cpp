#include "platform/console.h"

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
  if (pending_.empty()) return;
  writeAll(fd_, pending_);
  pending_.clear();
}

}  // namespace qm
