// The Windows side of file_descriptor.cpp.
#include "platform/os/file_descriptor.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/os/file_descriptor_system.h"
#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace native {

namespace {

unsigned cappedSize(std::size_t size) { return static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)); }

}  // namespace

int closeDescriptor(int fd) { return ::_close(fd); }

std::ptrdiff_t readDescriptor(int fd, char* data, std::size_t size) {
  return ::_read(fd, data, cappedSize(size));
}

std::ptrdiff_t writeDescriptor(int fd, const char* data, std::size_t size) {
  return ::_write(fd, data, cappedSize(size));
}

// Windows refuses to open a folder as a file, and says only that access is denied.
int openToRead(const std::string& path) {
  const std::filesystem::path name = pathFromUtf8(path);
  const int fd = ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    const int code = errno;
    std::error_code ignored;
    errno = std::filesystem::is_directory(name, ignored) ? EISDIR : code;
  }
  return fd;
}

bool statusOf(int fd, OpenFileStatus& status) {
  struct _stat64 found {};
  if (::_fstat64(fd, &found) != 0) return false;
  const auto type = found.st_mode & _S_IFMT;
  status.kind = type == _S_IFREG   ? FileKind::kRegular
                : type == _S_IFDIR ? FileKind::kFolder
                                   : FileKind::kOther;
  status.size = found.st_size;
  return true;
}

// Windows opens no descriptor without blocking.
bool clearNonBlocking(int) { return true; }

}  // namespace native

// Windows keeps no named pipes among files; a link is looked for before the open, which
// would follow it. A folder at path is told as such, not as the access Windows denies.
int openOutput(const std::string& path, ExistingEntry existing) {
  const std::filesystem::path name = pathFromUtf8(path);
  std::error_code ignored;
  if (std::filesystem::is_symlink(name, ignored)) refuseOutput(path, "a link");
  const int refuse = existing == ExistingEntry::kRefuse ? _O_EXCL : 0;
  FileDescriptor file(
      ::_wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | refuse, _S_IREAD | _S_IWRITE));
  if (file.get() < 0) {
    const int code = errno;
    throwFileError("cannot create", path, std::filesystem::is_directory(name, ignored) ? EISDIR : code);
  }
  struct _stat64 status {};
  if (::_fstat64(file.get(), &status) != 0) throwFileError("cannot create", path, errno);
  if ((status.st_mode & _S_IFMT) != _S_IFREG) refuseOutput(path, "a device");
  if (status.st_size != 0 && ::_chsize_s(file.get(), 0) != 0) throwFileError("cannot write", path, errno);
  return file.take();
}

}  // namespace qm
