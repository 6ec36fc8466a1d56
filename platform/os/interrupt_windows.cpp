// The Windows side of interrupt.h.
#include "platform/os/interrupt.h"

#include <windows.h>

#include <atomic>

namespace qm {

namespace {

std::atomic<bool> interrupted{false};

// Runs on a thread of its own. The first Ctrl+C is taken; a second is left to the default
// handler, which ends the process.
BOOL WINAPI noteInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return interrupted.exchange(true) ? FALSE : TRUE;
}

}  // namespace

void catchInterrupt() { ::SetConsoleCtrlHandler(noteInterrupt, TRUE); }

bool interruptRequested() { return interrupted.load(); }

}  // namespace qm
