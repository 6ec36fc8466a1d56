// The POSIX side of file_descriptor.cpp.
#include "platform/os/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/file_descriptor_system.h"
#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace native {

int closeDescriptor(int fd) { return ::close(fd); }

std::ptrdiff_t readDescriptor(int fd, char* data, std::size_t size) { return ::read(fd, data, size); }

std::ptrdiff_t writeDescriptor(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }

// O_NONBLOCK: a named pipe opens without waiting for a writer, and is refused once looked at.
int openToRead(const std::string& path) {
  return ::open(pathFromUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

bool statusOf(int fd, OpenFileStatus& status) {
  struct stat found {};
  if (::fstat(fd, &found) != 0) return false;
  status.kind = S_ISREG(found.st_mode)   ? FileKind::kRegular
                : S_ISDIR(found.st_mode) ? FileKind::kFolder
                                         : FileKind::kOther;
  status.size = found.st_size;
  return true;
}

bool clearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace native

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
  FileDescriptor file(::open(pathFromUtf8(path).c_str(),
                             O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | refuse, 0666));
  if (file.get() < 0) {
    const int code = errno;
    struct stat status {};
    if ((code == ELOOP || code == ENXIO) && ::lstat(pathFromUtf8(path).c_str(), &status) == 0)
      refuseOutput(path, kindOf(status.st_mode));
    throwFileError("cannot create", path, code);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throwFileError("cannot create", path, errno);
  if (!S_ISREG(status.st_mode)) refuseOutput(path, kindOf(status.st_mode));
  makeBlocking(file, path, "cannot create");
  if (status.st_size != 0 && ::ftruncate(file.get(), 0) != 0) throwFileError("cannot write", path, errno);
  return file.take();
}

}  // namespace qm
