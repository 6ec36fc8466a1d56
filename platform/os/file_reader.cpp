#include "platform/os/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>

#include <algorithm>
#include <climits>

#include "platform/os/windows_path.h"
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/os/file_error.h"

namespace qm {

namespace {

#ifdef _WIN32
// The file at path opened for reading.
int openToRead(const std::string& path) {
  const std::filesystem::path name = windowsPath(path);
  const int fd = ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    // Windows refuses to open a folder as a file, and says only that access is denied.
    std::error_code ignored;
    throwFileError("cannot open file", path, std::filesystem::is_directory(name, ignored) ? EISDIR : errno);
  }
  return fd;
}

// The size of the open file; a folder, a pipe or a device is refused.
std::size_t regularFileSize(const FileDescriptor& file, const std::string& path) {
  struct _stat64 status {};
  if (::_fstat64(file.get(), &status) != 0) throwFileError("cannot read file", path, errno);
  if ((status.st_mode & _S_IFMT) == _S_IFDIR) throwFileError("cannot read file", path, EISDIR);
  // Pipes and devices may never end.
  if ((status.st_mode & _S_IFMT) != _S_IFREG)
    throw FileError("cannot read file", windowsPath(path), std::make_error_code(std::errc::invalid_argument),
                    "not a regular file");
  return static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 0);
}

// Reads up to size bytes into data; 0 at the end of the file.
std::size_t readSome(const FileDescriptor& file, char* data, std::size_t size, const std::string& path) {
  const int count = ::_read(file.get(), data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  if (count < 0) throwFileError("cannot read file", path, errno);
  return static_cast<std::size_t>(count);
}

#else
// The file at path opened for reading.
int openToRead(const std::string& path) {
  // Not blocking on open, so that a named pipe is refused below instead of waiting forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throwFileError("cannot open file", path, errno);
  return fd;
}

// The size of the open file; a folder, a pipe or a device is refused.
std::size_t regularFileSize(const FileDescriptor& file, const std::string& path) {
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throwFileError("cannot read file", path, errno);
  if (S_ISDIR(status.st_mode)) throwFileError("cannot read file", path, EISDIR);
  // Pipes and devices may never end.
  if (!S_ISREG(status.st_mode))
    throw FileError("cannot read file", std::filesystem::path(path),
                    std::make_error_code(std::errc::invalid_argument), "not a regular file");
  return static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 0);
}

// Reads up to size bytes into data; 0 at the end of the file.
std::size_t readSome(const FileDescriptor& file, char* data, std::size_t size, const std::string& path) {
  for (;;) {
    const ssize_t count = ::read(file.get(), data, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) throwFileError("cannot read file", path, errno);
  }
}

#endif

}  // namespace

FileReader::FileReader(const std::string& path)
    : path_(path), file_(openToRead(path)), size_(regularFileSize(file_, path)) {}

std::size_t FileReader::read(char* data, std::size_t count) { return readSome(file_, data, count, path_); }

}  // namespace qm
