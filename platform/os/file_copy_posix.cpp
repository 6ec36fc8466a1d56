// The POSIX side of file_copy.h; the Windows one is in file_copy_windows.cpp.
#include "platform/os/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"
#include "platform/os/windows_path.h"

namespace qm {

namespace {

void copyByReading(int in, int out, const std::string& from, const std::string& to) {
  std::array<char, 128 * 1024> buffer;
  for (;;) {
    const std::ptrdiff_t got = readSome(in, buffer.data(), buffer.size());
    if (got < 0) throwFileError("cannot read", from, errno);
    if (got == 0) return;
    if (!writeAllBytes(out, std::string_view(buffer.data(), static_cast<std::size_t>(got))))
      throwFileError("cannot write", to, errno);
  }
}

// A failed copy_file_range: it does not tell which side failed; a full disk or quota is the
// target's, the rest the source's.
[[noreturn]] void throwKernelCopyError(int code, const std::string& from, const std::string& to) {
  if (code == ENOSPC || code == EDQUOT || code == EFBIG) throwFileError("cannot write", to, code);
  throwFileError("cannot read", from, code);
}

bool kernelCannotCopy(int code) {
  return code == EXDEV || code == ENOSYS || code == EINVAL || code == EOPNOTSUPP;
}

// copy_file_range to the end of the input. Returns false, having copied nothing, when the
// kernel cannot do it for these two files; reading and writing is then the way.
bool copyInKernel(int in, int out, const std::string& from, const std::string& to) {
  constexpr size_t kChunk = size_t{1} << 30;
  bool copiedAny = false;
  for (;;) {
    const ssize_t copied =
        retryOnInterrupt([&] { return ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0); });
    if (copied > 0) {
      copiedAny = true;
      continue;
    }
    if (copied == 0) return true;
    const int code = errno;
    if (!copiedAny && kernelCannotCopy(code)) return false;
    throwKernelCopyError(code, from, to);
  }
}

// Copies length bytes at offset in the input to the same offset in the output, inside the
// kernel where it can, else by reading and writing. Stops early where the input ends sooner.
void copyRegion(int in, int out, off_t offset, off_t length, const std::string& from, const std::string& to) {
  bool inKernel = true;
  std::array<char, 128 * 1024> buffer;
  while (length > 0) {
    if (inKernel) {
      const ssize_t copied = retryOnInterrupt([&] {
        loff_t inAt = offset;
        loff_t outAt = offset;
        return ::copy_file_range(in, &inAt, out, &outAt, static_cast<size_t>(length), 0);
      });
      if (copied > 0) {
        offset += copied;
        length -= copied;
        continue;
      }
      if (copied == 0) return;
      const int code = errno;
      if (!kernelCannotCopy(code)) throwKernelCopyError(code, from, to);
      inKernel = false;
    }
    const size_t wanted = static_cast<size_t>(std::min<off_t>(length, static_cast<off_t>(buffer.size())));
    const ssize_t got = retryOnInterrupt([&] { return ::pread(in, buffer.data(), wanted, offset); });
    if (got < 0) throwFileError("cannot read", from, errno);
    if (got == 0) return;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = retryOnInterrupt([&] {
        return ::pwrite(out, buffer.data() + done, static_cast<size_t>(got - done), offset + done);
      });
      if (put < 0) throwFileError("cannot write", to, errno);
      done += put;
    }
    offset += got;
    length -= got;
  }
}

// True when the file takes less room on its disk than its size: it has holes.
bool hasHoles(const struct stat& source) {
  return source.st_size > 0 && static_cast<std::intmax_t>(source.st_blocks) * 512 < source.st_size;
}

// Copies a file with holes by its data regions alone (SEEK_DATA, SEEK_HOLE), so the copy's
// holes stay holes too, and gives the copy the file's size as it is at the end. Returns false,
// having copied nothing, when the file system can't tell the regions.
bool copyDataRegions(int in, int out, const std::string& from, const std::string& to) {
  for (off_t offset = 0;;) {
    const off_t data = ::lseek(in, offset, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // no data after offset: the rest is a hole
      if (offset == 0 && (errno == EINVAL || errno == EOPNOTSUPP)) return false;
      throwFileError("cannot read", from, errno);
    }
    const off_t hole = ::lseek(in, data, SEEK_HOLE);
    if (hole < 0) throwFileError("cannot read", from, errno);
    copyRegion(in, out, data, hole - data, from, to);
    offset = hole;
  }
  struct stat now;
  if (::fstat(in, &now) != 0) throwFileError("cannot read", from, errno);
  if (::ftruncate(out, now.st_size) != 0) throwFileError("cannot write", to, errno);
  return true;
}

// Copies the bytes, then the permission bits and times.
void fillCopy(int in, int out, const struct stat& source, const std::string& from, const std::string& to) {
  // Files that report no size (such as those of /proc) are read to their real end.
  const bool copied = (hasHoles(source) && copyDataRegions(in, out, from, to)) ||
                      (source.st_size != 0 && copyInKernel(in, out, from, to));
  if (!copied) copyByReading(in, out, from, to);
  const mode_t permissions = source.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX);
  if (::fchmod(out, permissions) != 0) throwFileError("cannot set permissions of", to, errno);
  const std::array<timespec, 2> times{source.st_atim, source.st_mtim};
  if (::futimens(out, times.data()) != 0) throwFileError("cannot set times of", to, errno);
}

// An unnamed file in to's folder (O_TMPFILE), named by linking it once complete, or -1 where
// the file system can't make one or /proc, through which it is linked, is missing.
int openUnnamedBeside(const std::string& to) {
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  if (!linkable) return -1;
  const std::size_t cut = to.rfind('/');
  const std::string folder = cut == std::string::npos ? "." : to.substr(0, std::max<std::size_t>(cut, 1));
  const int unnamed =
      ::open(windowsPath(folder).c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (unnamed >= 0) return unnamed;
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -1;
  throwFileError("cannot create", to, errno);
}

// Gives the unnamed file its name; an entry already at to is never replaced.
void nameUnnamed(int unnamed, const std::string& to) {
  const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, windowsPath(to).c_str(), AT_SYMLINK_FOLLOW) != 0)
    throwFileError("cannot create", to, errno);
}

}  // namespace

void copyRegularFile(const std::string& from, const std::string& to) {
  // Should the entry have become a FIFO since the caller looked, opening it does not wait for
  // a writer (openInput opens with O_NONBLOCK); fstat then refuses it.
  FileDescriptor in(openInput(from, "cannot open"));
  struct stat source;
  if (::fstat(in.get(), &source) != 0) throwFileError("cannot copy", from, errno);
  if (!S_ISREG(source.st_mode))
    throw FileError("cannot copy", windowsPath(from), std::make_error_code(std::errc::invalid_argument),
                    "not a regular file or folder");
  const int flags = ::fcntl(in.get(), F_GETFL);
  if (flags < 0 || ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    throwFileError("cannot copy", from, errno);

  const int unnamed = openUnnamedBeside(to);
  FileDescriptor out(unnamed >= 0 ? unnamed
                                  : ::open(windowsPath(to).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                           S_IRUSR | S_IWUSR));
  if (out.get() < 0) throwFileError("cannot create", to, errno);
  if (unnamed >= 0) {
    // Should the copy fail, the unnamed file goes with its descriptor.
    fillCopy(in.get(), out.get(), source, from, to);
    nameUnnamed(out.get(), to);
  } else {
    try {
      fillCopy(in.get(), out.get(), source, from, to);
    } catch (...) {
      // The file at to is this copy's own (O_EXCL): a part-way copy never stays under its name.
      ::unlink(windowsPath(to).c_str());
      throw;
    }
  }
  if (out.close() != 0) {
    const int code = errno;
    ::unlink(windowsPath(to).c_str());
    throwFileError("cannot write", to, code);
  }
}

}  // namespace qm
