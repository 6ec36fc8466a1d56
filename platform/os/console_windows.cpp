// The Windows side of console.cpp.
#include "platform/os/console.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/os/console_system.h"

namespace qm {

// Windows names no size below which a pipe keeps a write whole; the smallest POSIX allows
// keeps the pieces small enough.
const std::size_t native::kWholePipeWrite = 512;

namespace {

HANDLE handleOf(int fd) {
  if (fd == kStdout) return ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (fd == kStderr) return ::GetStdHandle(STD_ERROR_HANDLE);
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

[[noreturn]] void throwConsoleError(DWORD code) {
  throw std::system_error(static_cast<int>(code), std::system_category(), "cannot write to the console");
}

// A console shows UTF-16 characters: the UTF-8 text is converted and written in one call.
void writeToConsole(HANDLE console, std::string_view text) {
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) throwConsoleError(::GetLastError());
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  std::wstring_view rest(wide);
  while (!rest.empty()) {
    DWORD written = 0;
    if (!::WriteConsoleW(console, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr))
      throwConsoleError(::GetLastError());
    rest.remove_prefix(written);
  }
}

}  // namespace

// A file or a pipe gets the UTF-8 bytes as they are.
void writeAll(int fd, std::string_view text) {
  if (text.empty()) return;
  const HANDLE handle = handleOf(fd);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) throwConsoleError(ERROR_INVALID_HANDLE);
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) {
    writeToConsole(handle, text);
    return;
  }
  while (!text.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(text.size(), std::size_t{1} << 30));
    if (!::WriteFile(handle, text.data(), size, &written, nullptr)) throwConsoleError(::GetLastError());
    text.remove_prefix(written);
  }
}

// Windows has no SIGPIPE: a write to a closed pipe fails by itself.
void ignoreBrokenPipes() {}

// The C runtime keeps descriptors 0, 1 and 2 for the standard streams even when the process
// has no standard handles, so no file the program opens can take their numbers.
void openClosedStandardStreams() {}

}  // namespace qm
