// The POSIX side of interrupt.h.
#include "platform/os/interrupt.h"

#include <signal.h>

namespace qm {

namespace {

volatile sig_atomic_t interrupted = 0;

void noteInterrupt(int) { interrupted = 1; }

}  // namespace

// SA_RESETHAND puts the default action back as the first signal arrives, so a second Ctrl+C
// ends the program at once. SA_RESTART keeps the calls under way from failing with EINTR.
void catchInterrupt() {
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
  sigaction(SIGINT, &action, nullptr);
}

bool interruptRequested() { return interrupted != 0; }

}  // namespace qm
