// The POSIX side of move_record.h; the Windows one is in move_record_windows.cpp.
#include "platform/os/move_record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace {

// The longest record read back: a name of at most 255 bytes and its line end.
constexpr std::size_t kLongestRecord = 256;

}  // namespace

MoveRecord::MoveRecord(const std::string& path, const std::string& temporaryName)
    : path_(path),
      handle_(::open(pathFromUtf8(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)) {
  // O_EXCL makes a path that exists fail here, with the file already there left untouched.
  if (handle_ < 0) throwFileError("cannot create", path, errno);
  const int fd = static_cast<int>(handle_);
  // The lock is waited for because a cleaner may take the new file between its creation and this
  // call. That cleaner reads no bytes and so gets no name.
  if (retryOnInterrupt([fd] { return ::flock(fd, LOCK_EX); }) != 0 ||
      !writeAllBytes(fd, temporaryName + "\n")) {
    // The destructor doesn't run when the constructor throws, so the file and descriptor are let
    // go here, after errno is saved from those calls.
    const int code = errno;
    ::unlink(pathFromUtf8(path).c_str());
    ::close(fd);
    throwFileError("cannot write", path, code);
  }
}

MoveRecord::~MoveRecord() {
  // Unlinking comes before closing: the other way round, a cleaner could lock the record and read
  // its name in between.
  if (!kept_) ::unlink(pathFromUtf8(path_).c_str());
  ::close(static_cast<int>(handle_));
}

AbandonedRecord::AbandonedRecord(const std::string& path)
    : path_(path),
      handle_(::open(pathFromUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)) {
  // O_NONBLOCK in the open above keeps a FIFO at path from stalling the cleaner until a writer
  // comes.
  if (handle_ < 0) return;
  const int fd = static_cast<int>(handle_);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return;
  // The one byte beyond the longest record shows up a file that is too long: 257 bytes read are
  // refused, 256 are accepted.
  std::array<char, kLongestRecord + 1> bytes;
  const std::ptrdiff_t got = readSome(fd, bytes.data(), bytes.size());
  // A lone line end holds no name, and a missing one means the record was not written whole.
  // "ab\n" gives got 3 and the name "ab".
  if (got <= 1 || static_cast<std::size_t>(got) > kLongestRecord ||
      bytes[static_cast<std::size_t>(got) - 1] != '\n')
    return;
  name_ = std::string(bytes.data(), static_cast<std::size_t>(got) - 1);
}

AbandonedRecord::~AbandonedRecord() {
  // Closing also gives up the lock, so it is held for as long as the object lives, even when no
  // name was read.
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

void AbandonedRecord::remove() const { ::unlink(pathFromUtf8(path_).c_str()); }

}  // namespace qm
