// The Windows side of terminal.h.
#include "platform/os/terminal.h"

#include <io.h>
#include <windows.h>

namespace qm {

// A console, not merely a character device (the "NUL" device is one too).
bool isTerminal(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace qm
