/*
 * Puts ownership, retries after signals and errors naming the caller's verb and path around the
 * platform calls in native. openInput returns a bare descriptor, which belongs in a FileDescriptor
 * at once; regularFileSize and makeBlocking then work on that object. readSome and writeAllBytes
 * don't throw: their callers must read errno before another call changes it.
 */
#include "platform/os/file_descriptor.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/os/file_descriptor_system.h"
#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) native::closeDescriptor(fd_);
}

int FileDescriptor::take() { return std::exchange(fd_, -1); }

// fd_ becomes -1 before the close, so the destructor doesn't close the same number again, even
// when this close fails.
int FileDescriptor::close() { return native::closeDescriptor(std::exchange(fd_, -1)); }

std::ptrdiff_t readSome(int fd, char* data, std::size_t size) {
  return retryOnInterrupt([&] { return native::readDescriptor(fd, data, size); });
}

bool writeAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::ptrdiff_t written =
        retryOnInterrupt([&] { return native::writeDescriptor(fd, bytes.data(), bytes.size()); });
    if (written < 0) return false;
    // After a short write only the rest is sent: with 4 of 10 bytes written, the next turn offers
    // the last 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

int openInput(const std::string& path, const std::string& verb) {
  const int fd = native::openToRead(path);
  if (fd < 0) throwFileError(verb, path, errno);
  return fd;
}

std::size_t regularFileSize(const FileDescriptor& file, const std::string& path, const std::string& verb) {
  native::OpenFileStatus status;
  if (!native::statusOf(file.get(), status)) throwFileError(verb, path, errno);
  if (status.kind == native::FileKind::kFolder) throwFileError(verb, path, EISDIR);
  if (status.kind != native::FileKind::kRegular)
    throw FileError(verb, pathFromUtf8(path), std::make_error_code(std::errc::invalid_argument),
                    "not a regular file");
  return static_cast<std::size_t>(status.size > 0 ? status.size : 0);
}

void makeBlocking(const FileDescriptor& file, const std::string& path, const std::string& verb) {
  if (!native::clearNonBlocking(file.get())) throwFileError(verb, path, errno);
}

void refuseOutput(const std::string& path, const char* what) {
  throw pathFailure("cannot write", path, std::string(what) + " is there, not a regular file");
}

}  // namespace qm
