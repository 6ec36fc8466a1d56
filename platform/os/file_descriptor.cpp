#include "platform/os/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>

#include "platform/os/windows_path.h"
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/os/file_error.h"

namespace qm {

int FileDescriptor::take() { return std::exchange(fd_, -1); }

namespace {

[[noreturn]] void refuseOutput(const std::string& path, const char* what) {
  throw std::runtime_error("cannot write " + path + ": " + what + " is there, not a regular file");
}

}  // namespace

#ifdef _WIN32
FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::_close(fd_);
}

int FileDescriptor::close() { return ::_close(std::exchange(fd_, -1)); }

// Windows keeps no named pipes among files; a link is looked for before the open, which
// would follow it.
int openOutput(const std::string& path, ExistingEntry existing) {
  const std::filesystem::path name = windowsPath(path);
  std::error_code ignored;
  if (std::filesystem::is_symlink(name, ignored)) refuseOutput(path, "a link");
  const int refuse = existing == ExistingEntry::kRefuse ? _O_EXCL : 0;
  FileDescriptor file(
      ::_wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | refuse, _S_IREAD | _S_IWRITE));
  if (file.get() < 0) throwFileError("cannot create", path, errno);
  struct _stat64 status {};
  if (::_fstat64(file.get(), &status) != 0) throwFileError("cannot create", path, errno);
  if ((status.st_mode & _S_IFMT) != _S_IFREG) refuseOutput(path, "a device");
  if (status.st_size != 0 && ::_chsize_s(file.get(), 0) != 0) throwFileError("cannot write", path, errno);
  return file.take();
}
#else
FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() { return ::close(std::exchange(fd_, -1)); }

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a link";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISDIR(mode)) return "a folder";
  return "an entry";
}

}  // namespace

// O_NONBLOCK keeps the open of a named pipe from waiting for a reader (without one it fails
// with ENXIO), O_NOFOLLOW makes a link at path fail with ELOOP, and O_EXCL makes a new file or
// nothing. The file is emptied only once it is known to be a regular file.
int openOutput(const std::string& path, ExistingEntry existing) {
  const int refuse = existing == ExistingEntry::kRefuse ? O_EXCL : 0;
  FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | refuse, 0666));
  if (file.get() < 0) {
    const int code = errno;
    struct stat status {};
    if ((code == ELOOP || code == ENXIO) && ::lstat(path.c_str(), &status) == 0)
      refuseOutput(path, kindOf(status.st_mode));
    throwFileError("cannot create", path, code);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throwFileError("cannot create", path, errno);
  if (!S_ISREG(status.st_mode)) refuseOutput(path, kindOf(status.st_mode));
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    throwFileError("cannot create", path, errno);
  if (status.st_size != 0 && ::ftruncate(file.get(), 0) != 0) throwFileError("cannot write", path, errno);
  return file.take();
}
#endif

}  // namespace qm
