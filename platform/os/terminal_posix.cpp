// The POSIX side of terminal.h.
#include "platform/os/terminal.h"

#include <unistd.h>

namespace qm {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace qm
