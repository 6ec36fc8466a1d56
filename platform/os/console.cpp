#include "platform/os/console.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>
// Windows names no size below which a pipe keeps a write whole; the smallest POSIX allows
// keeps the pieces small enough.
#define PIPE_BUF 512
#else
#include <limits.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <system_error>

namespace qm {

#ifdef _WIN32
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
#else
void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "cannot write to the console");
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}
#endif

void ignoreBrokenPipes() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

LineGatherer::~LineGatherer() {
  try {
    flush();
  } catch (const std::system_error&) {
    // The console is gone (a closed pipe); there is nobody left to tell.
  }
}

void LineGatherer::add(std::string_view line) {
  pending_.append(line);
  pending_.push_back('\n');
  if (pending_.size() >= limit_) flush();
}

void LineGatherer::flush() {
  // Each write carries whole lines and at most PIPE_BUF bytes, which a pipe never splits, so
  // a heartbeat's line can't land inside one of them; a longer line goes out alone. The pieces
  // are written from a moving view and the buffer emptied once, so flushing costs what it
  // writes; after a failed write the buffer keeps what was not written.
  std::string_view rest(pending_);
  try {
    while (!rest.empty()) {
      std::size_t end = rest.size();
      if (end > PIPE_BUF) {
        const std::size_t lastBreak = rest.rfind('\n', PIPE_BUF - 1);
        end = (lastBreak != std::string_view::npos ? lastBreak : rest.find('\n')) + 1;
      }
      writeAll(fd_, rest.substr(0, end));
      rest.remove_prefix(end);
    }
  } catch (...) {
    pending_.erase(0, pending_.size() - rest.size());
    throw;
  }
  pending_.clear();
}

}  // namespace qm
