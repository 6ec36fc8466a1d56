// The POSIX side of console.cpp.
#include "platform/os/console.h"

#include <fcntl.h>
#include <limits.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "platform/os/console_system.h"
#include "platform/os/file_descriptor.h"

namespace qm {

const std::size_t native::kWholePipeWrite = PIPE_BUF;

void writeAll(int fd, std::string_view text) {
  if (!writeAllBytes(fd, text))
    throw std::system_error(errno, std::generic_category(), "cannot write to the console");
}

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

// open(2) takes the lowest free number, which is fd once those below it are open. A stream
// opened here reads nothing, and what is written to it goes nowhere.
void openClosedStandardStreams() {
  for (int fd = 0; fd <= kStderr; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) < 0)
      throw std::system_error(errno, std::generic_category(), "cannot open /dev/null");
  }
}

}  // namespace qm
