#pragma once

namespace qm {

// True when the file descriptor is a terminal.
bool isTerminal(int fd);

}  // namespace qm
