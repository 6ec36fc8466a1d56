// The POSIX side of terminal.h.
#include <unistd.h>

#include "platform/os/terminal.h"

namespace qm {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace qm
