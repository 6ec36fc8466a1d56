/*
 * Asks isatty about a descriptor; an error counts as no.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace qm {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace qm
