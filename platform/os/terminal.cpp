#include "platform/os/terminal.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qm {

#ifdef _WIN32
// A console, not merely a character device (the "NUL" device is one too).
bool isTerminal(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}
#else
bool isTerminal(int fd) { return ::isatty(fd) == 1; }
#endif

}  // namespace qm
