// The POSIX side of file_copy.h; the Windows one is in file_copy_windows.cpp.
#include "platform/os/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace {

// Reads and writes from the input's position on, at most limit bytes (no bound when limit is
// negative), to where the input ends. Returns how many bytes were copied.
//
// An unbounded read is for a file that reported no size (those of /proc): should it report a
// size meanwhile, it is a regular file that grows, and the copy stops there.
off_t copyByReading(int in, int out, off_t limit, const std::string& from, const std::string& to) {
  std::array<char, 128 * 1024> buffer;
  off_t copied = 0;
  while (limit < 0 || copied < limit) {
    const std::size_t wanted =
        limit < 0 ? buffer.size() : static_cast<std::size_t>(std::min<off_t>(limit - copied, buffer.size()));
    const std::ptrdiff_t got = readSome(in, buffer.data(), wanted);
    if (got < 0) throwFileError("cannot read", from, errno);
    if (got == 0) break;
    if (!writeAllBytes(out, std::string_view(buffer.data(), static_cast<std::size_t>(got))))
      throwFileError("cannot write", to, errno);
    copied += got;
    struct stat now;
    if (limit < 0 && ::fstat(in, &now) == 0 && now.st_size != 0) break;
  }
  return copied;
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

// copy_file_range of the input's first limit bytes, or fewer where it ends sooner. Returns how
// many bytes were copied, or nothing, having copied nothing, when the kernel cannot do it for
// these two files; reading and writing is then the way.
std::optional<off_t> copyInKernel(int in, int out, off_t limit, const std::string& from,
                                  const std::string& to) {
  constexpr off_t kChunk = off_t{1} << 30;
  off_t done = 0;
  while (done < limit) {
    const ssize_t copied = retryOnInterrupt([&] {
      return ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(std::min(kChunk, limit - done)),
                               0);
    });
    if (copied > 0) {
      done += copied;
      continue;
    }
    if (copied == 0) break;
    const int code = errno;
    if (done == 0 && kernelCannotCopy(code)) return std::nullopt;
    throwKernelCopyError(code, from, to);
  }
  return done;
}

// Copies length bytes at offset in the input to the same offset in the output, inside the
// kernel where it can, else by reading and writing. Stops early where the input ends sooner.
// Returns the offset it reached.
off_t copyRegion(int in, int out, off_t offset, off_t length, const std::string& from,
                 const std::string& to) {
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
      if (copied == 0) return offset;
      const int code = errno;
      if (!kernelCannotCopy(code)) throwKernelCopyError(code, from, to);
      inKernel = false;
    }
    const size_t wanted = static_cast<size_t>(std::min<off_t>(length, static_cast<off_t>(buffer.size())));
    const ssize_t got = retryOnInterrupt([&] { return ::pread(in, buffer.data(), wanted, offset); });
    if (got < 0) throwFileError("cannot read", from, errno);
    if (got == 0) return offset;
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
  return offset;
}

// True when the file takes less room on its disk than its size: it has holes.
bool hasHoles(const struct stat& source) {
  return source.st_size > 0 && static_cast<std::intmax_t>(source.st_blocks) * 512 < source.st_size;
}

// Copies the first size bytes of a file with holes by its data regions alone (SEEK_DATA,
// SEEK_HOLE), so the copy's holes stay holes too, and gives the copy that size, or the length
// the file really has where a region ends sooner (a file of /sys reports a size it does not
// hold). Returns that length, or nothing, having copied nothing, when the file system can't
// tell the regions.
std::optional<off_t> copyDataRegions(int in, int out, off_t size, const std::string& from,
                                     const std::string& to) {
  off_t length = size;
  for (off_t offset = 0; offset < size;) {
    const off_t data = ::lseek(in, offset, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // no data after offset: the rest is a hole
      if (offset == 0 && (errno == EINVAL || errno == EOPNOTSUPP)) return std::nullopt;
      throwFileError("cannot read", from, errno);
    }
    if (data >= size) break;
    const off_t hole = std::min(::lseek(in, data, SEEK_HOLE), size);
    if (hole < 0) throwFileError("cannot read", from, errno);
    const off_t reached = copyRegion(in, out, data, hole - data, from, to);
    if (reached < hole) {
      length = reached;
      break;
    }
    offset = hole;
  }
  if (::ftruncate(out, length) != 0) throwFileError("cannot write", to, errno);
  return length;
}

// Copies the bytes the file had when its copy began, never more: length taken from the
// opening fstat, so a file that grows meanwhile is not followed. Returns how many were copied,
// fewer where the file ends sooner (it was cut short, or its size was a guess).
off_t copyBytes(int in, int out, const struct stat& source, const std::string& from, const std::string& to) {
  if (hasHoles(source)) {
    if (const std::optional<off_t> copied = copyDataRegions(in, out, source.st_size, from, to))
      return *copied;
  }
  // Files that report no size (such as those of /proc) are read to their real end.
  if (source.st_size == 0) return copyByReading(in, out, -1, from, to);
  if (const std::optional<off_t> copied = copyInKernel(in, out, source.st_size, from, to)) return *copied;
  return copyByReading(in, out, source.st_size, from, to);
}

bool sameTime(const timespec& one, const timespec& two) {
  return one.tv_sec == two.tv_sec && one.tv_nsec == two.tv_nsec;
}

// Copies the bytes, then the permission bits and times. A file whose size or modification time
// differ at the end from what they were at the start changed while it was read: its copy is
// cut to the length the file has now, so no byte it no longer holds stays in the copy.
CopiedFile fillCopy(int in, int out, const struct stat& source, const std::string& from,
                    const std::string& to) {
  const off_t copied = copyBytes(in, out, source, from, to);
  struct stat after;
  if (::fstat(in, &after) != 0) throwFileError("cannot read", from, errno);
  const bool changed = after.st_size != source.st_size || !sameTime(after.st_mtim, source.st_mtim);
  if (changed && after.st_size < copied && ::ftruncate(out, after.st_size) != 0)
    throwFileError("cannot write", to, errno);
  const mode_t permissions = source.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX);
  if (::fchmod(out, permissions) != 0) throwFileError("cannot set permissions of", to, errno);
  const std::array<timespec, 2> times{source.st_atim, source.st_mtim};
  if (::futimens(out, times.data()) != 0) throwFileError("cannot set times of", to, errno);
  return changed ? CopiedFile::changedMeanwhile : CopiedFile::whole;
}

// An unnamed file in to's folder (O_TMPFILE), named by linking it once complete, or -1 where
// the file system can't make one or /proc, through which it is linked, is missing.
int openUnnamedBeside(const std::string& to) {
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  if (!linkable) return -1;
  const std::size_t cut = to.rfind('/');
  const std::string folder = cut == std::string::npos ? "." : to.substr(0, std::max<std::size_t>(cut, 1));
  const int unnamed =
      ::open(pathFromUtf8(folder).c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (unnamed >= 0) return unnamed;
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -1;
  throwFileError("cannot create", to, errno);
}

// Gives the unnamed file its name; an entry already at to is never replaced.
void nameUnnamed(int unnamed, const std::string& to) {
  const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
  if (::linkat(AT_FDCWD, pathFromUtf8(self).c_str(), AT_FDCWD, pathFromUtf8(to).c_str(), AT_SYMLINK_FOLLOW) !=
      0)
    throwFileError("cannot create", to, errno);
}

}  // namespace

CopiedFile copyRegularFile(const std::string& from, const std::string& to) {
  // Should the entry have become a FIFO since the caller looked, opening it does not wait for
  // a writer (openInput opens with O_NONBLOCK); fstat then refuses it.
  FileDescriptor in(openInput(from, "cannot open"));
  struct stat source;
  if (::fstat(in.get(), &source) != 0) throwFileError("cannot copy", from, errno);
  if (!S_ISREG(source.st_mode))
    throw FileError("cannot copy", pathFromUtf8(from), std::make_error_code(std::errc::invalid_argument),
                    "not a regular file or folder");
  makeBlocking(in, from, "cannot copy");

  const int unnamed = openUnnamedBeside(to);
  FileDescriptor out(unnamed >= 0 ? unnamed
                                  : ::open(pathFromUtf8(to).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                           S_IRUSR | S_IWUSR));
  if (out.get() < 0) throwFileError("cannot create", to, errno);
  CopiedFile copied = CopiedFile::whole;
  if (unnamed >= 0) {
    // Should the copy fail, the unnamed file goes with its descriptor.
    copied = fillCopy(in.get(), out.get(), source, from, to);
    nameUnnamed(out.get(), to);
  } else {
    try {
      copied = fillCopy(in.get(), out.get(), source, from, to);
    } catch (...) {
      // The file at to is this copy's own (O_EXCL): a part-way copy never stays under its name.
      ::unlink(pathFromUtf8(to).c_str());
      throw;
    }
  }
  if (out.close() != 0) {
    const int code = errno;
    ::unlink(pathFromUtf8(to).c_str());
    throwFileError("cannot write", to, code);
  }
  return copied;
}

}  // namespace qm
