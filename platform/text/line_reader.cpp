#include "platform/text/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>

#include <climits>
#include <filesystem>

#include "platform/os/windows_path.h"
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"

namespace qm {

#ifdef _WIN32
LineReader::LineReader(const std::string& path, std::size_t bufferSize)
    : path_(path),
      buffer_(new char[std::max<std::size_t>(bufferSize, 2)]),
      capacity_(std::max<std::size_t>(bufferSize, 2)) {
  const std::filesystem::path file = windowsPath(path);
  fd_ = ::_wopen(file.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd_ < 0) {
    // Windows refuses to open a folder as a file, and says only that access is denied.
    std::error_code ignored;
    throwFileError("cannot open", path, std::filesystem::is_directory(file, ignored) ? EISDIR : errno);
  }
  struct _stat64 status {};
  if (::_fstat64(fd_, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR) {
    close();
    throwFileError("cannot open", path, EISDIR);
  }
  // Pipes and devices may never end.
  if ((status.st_mode & _S_IFMT) != _S_IFREG) {
    close();
    throw FileError("cannot open", windowsPath(path), std::make_error_code(std::errc::invalid_argument),
                    "not a regular file");
  }
}
#else
LineReader::LineReader(const std::string& path, std::size_t bufferSize)
    : path_(path),
      buffer_(new char[std::max<std::size_t>(bufferSize, 2)]),
      capacity_(std::max<std::size_t>(bufferSize, 2)) {
  // Not blocking on open, so that a named pipe is refused below instead of waiting forever.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throwFileError("cannot open", path, errno);
  struct stat status {};
  if (::fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
    close();
    throwFileError("cannot open", path, EISDIR);
  }
  // Pipes and devices may never end.
  if (!S_ISREG(status.st_mode)) {
    close();
    throw FileError("cannot open", std::filesystem::path(path),
                    std::make_error_code(std::errc::invalid_argument), "not a regular file");
  }
}
#endif

LineReader::~LineReader() { close(); }

void LineReader::close() {
#ifdef _WIN32
  if (fd_ >= 0) ::_close(fd_);
#else
  if (fd_ >= 0) ::close(fd_);
#endif
  fd_ = -1;
}

bool LineReader::fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    searched_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
#ifdef _WIN32
  const auto room = static_cast<unsigned>(std::min<std::size_t>(capacity_ - end_, INT_MAX));
  const int count = ::_read(fd_, buffer_.get() + end_, room);
#else
  ssize_t count = 0;
  do {
    count = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
  } while (count < 0 && errno == EINTR);
#endif
  if (count < 0) throwFileError("cannot read", path_, errno);
  if (count == 0) return false;
  end_ += static_cast<std::size_t>(count);
  carriageReturnInBuffer_ = std::memchr(buffer_.get() + searched_, '\r', end_ - searched_) != nullptr;
  return true;
}

bool LineReader::next(Line& line) {
  for (;;) {
    char* const start = buffer_.get() + begin_;
    char* const from = buffer_.get() + searched_;
    char* const stop = buffer_.get() + end_;
    char* hit = nullptr;
    if (carriageReturnInBuffer_) {
      hit = std::find_if(from, stop, [](char c) { return c == '\n' || c == '\r'; });
      if (hit == stop) hit = nullptr;
    } else {
      hit = static_cast<char*>(std::memchr(from, '\n', static_cast<std::size_t>(stop - from)));
    }
    // A "\r" as the last byte read may be the first half of "\r\n": read on to know.
    const bool undecided = hit != nullptr && *hit == '\r' && hit + 1 == stop && !atEnd_;
    if (hit != nullptr && !undecided) {
      const bool lineFeed = *hit == '\n';
      const std::size_t endLength = !lineFeed && hit + 1 < stop && hit[1] == '\n' ? 2 : 1;
      line = Line{std::string_view(start, static_cast<std::size_t>(hit - start)), true, lineFeed};
      begin_ = static_cast<std::size_t>(hit - buffer_.get()) + endLength;
      searched_ = begin_;
      return true;
    }
    searched_ = hit != nullptr ? static_cast<std::size_t>(hit - buffer_.get()) : end_;
    if (atEnd_) {
      if (begin_ == end_) return false;
      line = Line{std::string_view(start, end_ - begin_), false, false};
      begin_ = searched_ = end_;
      return true;
    }
    if (!fill()) atEnd_ = true;
  }
}

}  // namespace qm
