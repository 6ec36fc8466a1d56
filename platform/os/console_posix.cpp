// The POSIX side of console.cpp.
#include "platform/os/console.h"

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

}  // namespace qm
