#pragma once

namespace qm {

// From now on the first Ctrl+C (SIGINT; on Windows the console's Ctrl+C or Ctrl+Break) only
// notes that a stop was asked for; a second one ends the program at once, as by default.
void catchInterrupt();

// True once a Ctrl+C caught by catchInterrupt has arrived.
bool interruptRequested();

}  // namespace qm
