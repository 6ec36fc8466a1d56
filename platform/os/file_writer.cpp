#include "platform/os/file_writer.h"

#ifdef _WIN32
#include <io.h>

#include <climits>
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

FileWriter::FileWriter(const std::string& path, std::size_t bufferSize)
    : FileWriter(path, ExistingEntry::kRefuse, bufferSize) {}

FileWriter::FileWriter(const std::string& path, ExistingEntry existing, std::size_t bufferSize)
    : path_(path),
      buffer_(new char[std::max<std::size_t>(bufferSize, 1)]),
      capacity_(std::max<std::size_t>(bufferSize, 1)),
      fd_(openOutput(path, existing)) {}

FileWriter::~FileWriter() {
  try {
    close();
  } catch (const std::system_error&) {
    // Only reached while another failure is leaving the operation; that one is reported.
  }
}

void FileWriter::write(std::string_view bytes) {
  if (used_ + bytes.size() > capacity_) flush();
  if (bytes.size() >= capacity_) {
    writeOut(bytes);
    return;
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void FileWriter::flush() {
  const std::size_t count = used_;
  used_ = 0;
  writeOut(std::string_view(buffer_.get(), count));
}

#ifdef _WIN32
void FileWriter::writeOut(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto size = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX));
    const int written = ::_write(fd_, bytes.data(), size);
    if (written < 0) throwFileError("cannot write", path_, errno);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}
#else
void FileWriter::writeOut(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throwFileError("cannot write", path_, errno);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}
#endif

void FileWriter::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  try {
    flush();
  } catch (...) {
    fd_ = -1;
#ifdef _WIN32
    ::_close(fd);
#else
    ::close(fd);
#endif
    throw;
  }
  fd_ = -1;
#ifdef _WIN32
  if (::_close(fd) != 0) throwFileError("cannot write", path_, errno);
#else
  if (::close(fd) != 0) throwFileError("cannot write", path_, errno);
#endif
}

}  // namespace qm
